// A file read straight from disk, outside any archive.
#pragma once
#include <string>

#include "archive/ArchiveStatus.h"
#include "archive/FileReader.h"

namespace arc {

class LooseFile : public FileReader {
public:
    ~LooseFile() override;
    ArchiveStatus Open(const std::string& diskPath);
    std::uint64_t Read(void* buffer, std::uint64_t count) override;

private:
    int fd_ = -1;
};

}  // namespace arc

// One file of an archive opened for reading: plain files are read and de-scrambled on
// demand; compressed files are decoded whole at open.
#pragma once
#include <memory>

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveStatus.h"
#include "archive/FileReader.h"

namespace arc {

class OpenArchive;

class ArchiveFile : public FileReader {
public:
    // Corrupt when the entry's data do not lie in the archive or its stream does not decode.
    ArchiveStatus Open(const OpenArchive& archive, const ArchiveEntry& entry);
    std::uint64_t Read(void* buffer, std::uint64_t count) override;

    const OpenArchive* Archive() const { return archive_; }

private:
    ArchiveStatus Decode();

    const OpenArchive* archive_ = nullptr;
    ArchiveEntry entry_;
    int fd_ = -1;  // the archive's own: positioned reads share it
    std::uint64_t start_ = 0;  // file offset of the stored bytes
    std::unique_ptr<std::uint8_t[]> decoded_;
};

}  // namespace arc

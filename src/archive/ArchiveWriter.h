// Builds archives of every version, for zorble-pack and for test fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveStatus.h"

namespace arc {

struct WriterFile {
    std::string path;  // inner path, '/' separators, UTF-8
    std::vector<std::uint8_t> data;
    std::uint64_t fileTime = 0;  // Windows FILETIME of the last write
};

struct WriterOptions {
    int version = 6;
    bool compress = true;     // where that makes a file smaller (versions 2 and later)
    bool hasKey = true;       // false: no key string
    std::string keyString;    // first 12 bytes used; empty means no key string
    bool unscrambled = false; // the fallback key: readable under any key string
    std::uint32_t codePage = 0;  // 0: 932 up to version 3, else 65001 (UTF-8)
};

class ArchiveWriter {
public:
    // Packs `files` into `out`. BadArgument for an unusable version, name or duplicate path;
    // Corrupt when the data do not fit the version's 32-bit offsets.
    static ArchiveStatus Write(const std::vector<WriterFile>& files, const WriterOptions& options,
                               std::vector<std::uint8_t>& out);

    // Reads every regular file under `dir` (inner paths relative to it, sorted).
    static ArchiveStatus Collect(const std::string& dir, std::vector<WriterFile>& files);
};

}  // namespace arc

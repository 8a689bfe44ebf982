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
    // The most that Collect reads, all files together: the writer holds them all at once.
    static constexpr std::uint64_t kMaxTotalBytes = std::uint64_t{2} << 30;
    static constexpr int kMaxDepth = 256;

    // Packs `files` into `out`. BadArgument for an unusable version, name or duplicate path;
    // TooLarge when the data do not fit the version's 32-bit offsets.
    static ArchiveStatus Write(const std::vector<WriterFile>& files, const WriterOptions& options,
                               std::vector<std::uint8_t>& out);

    // Reads every regular file under `dir` (inner paths relative to it, sorted). Links are
    // never followed, other non-regular files never opened, and files or folders that cannot
    // be read are skipped: each is named in `warnings` with the reason. NotFound (errno set)
    // when `dir` itself cannot be opened or listed; TooLarge beyond kMaxTotalBytes or kMaxDepth.
    static ArchiveStatus Collect(const std::string& dir, std::vector<WriterFile>& files,
                                 std::vector<std::string>& warnings);

    // The code page names are stored in under these options.
    static std::uint32_t CodePageOf(const WriterOptions& options);
    // True when one path component can be stored and is read back as the same name.
    static bool StorableName(const std::string& name, std::uint32_t codePage);
    // Why lookup could not give back one of `files` as written (a name it cannot hold, or two
    // names apart only in letter case), with its index in `which`; null when all are fine.
    static const char* FirstUnreadable(const std::vector<WriterFile>& files, std::uint32_t codePage,
                                       std::size_t& which);
};

}  // namespace arc

// One record of the file table and one of the directory table, widened to 64 bits.
#pragma once
#include <cstdint>

namespace arc {

struct ArchiveEntry {
    static constexpr std::uint64_t kDirectoryBit = 0x10;

    std::uint64_t offset = 0;  // where this entry lies in the file table
    std::uint64_t nameOffset = 0;
    std::uint64_t attributes = 0;
    std::uint64_t created = 0;
    std::uint64_t accessed = 0;
    std::uint64_t written = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = UINT64_MAX;  // all ones: stored plain
    bool compressed = false;

    bool IsDirectory() const { return (attributes & kDirectoryBit) != 0; }
};

struct DirectoryRecord {
    std::uint64_t offset = 0;  // where this record lies in the directory table
    std::uint64_t parentOffset = 0;
    std::uint64_t fileCount = 0;
    std::uint64_t firstEntryOffset = 0;
};

}  // namespace arc

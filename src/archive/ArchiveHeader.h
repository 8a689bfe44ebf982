// The archive header: magic, version, and where the table block and the data lie.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/ArchiveStatus.h"

namespace arc {

struct ArchiveHeader {
    static constexpr std::uint16_t kMagic = 0x5844;
    static constexpr std::uint16_t kMaxVersion = 6;
    static constexpr std::uint32_t kDefaultCodePage = 932;

    std::uint16_t version = 0;
    std::uint64_t tableSize = 0;
    std::uint64_t dataStart = 0;
    std::uint64_t tableOffset = 0;
    std::uint64_t fileTableOffset = 0;
    std::uint64_t directoryTableOffset = 0;
    std::uint32_t codePage = kDefaultCodePage;

    bool Wide() const { return version >= 6; }  // 64-bit offsets
    bool HasCompression() const { return version >= 2; }
    // Version 5 and later start the key at the entry size (data) or at 0 (table).
    bool SizeKeyed() const { return version >= 5; }
    std::size_t Size() const { return SizeOf(version); }
    std::size_t FileEntrySize() const { return Wide() ? 64 : version >= 2 ? 44 : 40; }
    std::size_t DirectoryRecordSize() const { return Wide() ? 32 : 16; }

    static std::size_t SizeOf(std::uint16_t version);
    // Code pages other than the accepted ones read as 932.
    static std::uint32_t AcceptCodePage(std::uint64_t value);

    // Parses de-scrambled header bytes; `bytes` holds at least SizeOf(version) bytes.
    static ArchiveHeader Parse(const std::uint8_t* bytes, std::uint16_t version);
    // Appends the header as stored (before scrambling).
    void Serialize(std::vector<std::uint8_t>& out) const;
};

}  // namespace arc

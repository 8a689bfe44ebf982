/*
 * Converts the archive header between its stored bytes and the widened struct. Parse and Serialize
 * must keep the same field order and widths, and SizeOf must agree with both.
 */
#include "archive/ArchiveHeader.h"

#include "archive/Bytes.h"

namespace arc {

std::size_t ArchiveHeader::SizeOf(std::uint16_t version) {
    // Version 6 takes 2 + 2 + 4 + 5 * 8 = 48 bytes; versions 4 and 5 take 8 + 5 * 4 = 28; older
    // ones lack the code page and take 24.
    if (version >= 6) return 48;
    return version >= 4 ? 28 : 24;
}

std::uint32_t ArchiveHeader::AcceptCodePage(std::uint64_t value) {
    switch (value) {
        case 932: case 936: case 949: case 950: case 1200: case 1201:
        case 32766: case 32767: case 65001:
            return static_cast<std::uint32_t>(value);
        default:
            return kDefaultCodePage;
    }
}

ArchiveHeader ArchiveHeader::Parse(const std::uint8_t* b, std::uint16_t version) {
    ArchiveHeader h;
    h.version = version;
    // Parsing begins at byte 4: the magic and the version before it are the caller's to check,
    // since the version chooses the layout.
    h.tableSize = LoadU32(b + 4);
    if (version >= 6) {
        h.dataStart = LoadU64(b + 8);
        h.tableOffset = LoadU64(b + 16);
        h.fileTableOffset = LoadU64(b + 24);
        h.directoryTableOffset = LoadU64(b + 32);
        h.codePage = AcceptCodePage(LoadU64(b + 40));  // upper bits set: not accepted, 932
    } else {
        h.dataStart = LoadU32(b + 8);
        h.tableOffset = LoadU32(b + 12);
        h.fileTableOffset = LoadU32(b + 16);
        h.directoryTableOffset = LoadU32(b + 20);
        h.codePage = version >= 4 ? AcceptCodePage(LoadU32(b + 24)) : kDefaultCodePage;
    }
    return h;
}

void ArchiveHeader::Serialize(std::vector<std::uint8_t>& out) const {
    PutU16(out, kMagic);
    PutU16(out, version);
    // The table size takes 32 bits even in version 6, so ArchiveWriter refuses a larger table.
    PutU32(out, static_cast<std::uint32_t>(tableSize));
    if (version >= 6) {
        PutU64(out, dataStart);
        PutU64(out, tableOffset);
        PutU64(out, fileTableOffset);
        PutU64(out, directoryTableOffset);
        PutU64(out, codePage);
    } else {
        PutU32(out, static_cast<std::uint32_t>(dataStart));
        PutU32(out, static_cast<std::uint32_t>(tableOffset));
        PutU32(out, static_cast<std::uint32_t>(fileTableOffset));
        PutU32(out, static_cast<std::uint32_t>(directoryTableOffset));
        if (version >= 4) PutU32(out, codePage);
    }
}

}  // namespace arc

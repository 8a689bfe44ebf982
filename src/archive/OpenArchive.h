// One archive file opened for reading: its header, its de-scrambled table block kept in
// memory, and the lookup of inner paths through it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/ArchiveEntry.h"
#include "archive/ArchiveHeader.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveStatus.h"

namespace arc {

class OpenArchive {
public:
    OpenArchive() = default;
    ~OpenArchive();
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    // Opens `diskPath` with the key made from the key string (null: none). NotArchive when
    // the magic fails under that key and the fallback key, the version is above 6 or the
    // header is short; Corrupt when the table block does not fit the file.
    ArchiveStatus Open(const std::string& diskPath, const char* keyString, std::size_t keyLength);

    // Finds a file by its inner path (UTF-8, '/' or '\' separators, any letter case).
    ArchiveStatus Lookup(const std::string& innerPath, ArchiveEntry& entry) const;
    // One step of Lookup: the entry named `name` (one UTF-8 component) in the folder whose
    // record lies at `dirOffset` (0: the root), a folder when `directory`.
    ArchiveStatus LookupIn(std::uint64_t dirOffset, const std::string& name, bool directory,
                           ArchiveEntry& entry) const;

    ArchiveStatus EntryAt(std::uint64_t offset, ArchiveEntry& entry) const;
    ArchiveStatus DirectoryAt(std::uint64_t offset, DirectoryRecord& dir) const;
    // The display name (letter case kept) of an entry, in UTF-8.
    ArchiveStatus DisplayName(const ArchiveEntry& entry, std::string& name) const;

    // Longest inner path and deepest folder nesting that ForEachFile accepts.
    static constexpr std::uint64_t kMaxPathBytes = 4096;
    static constexpr std::uint64_t kMaxDepth = 256;

    // Visits every file (not directory) with its inner path ('/' separators): a folder's files
    // in entry order, then its subfolders depth first. Corrupt on any bad part of the table:
    // a folder reached twice, folders sharing entries, a path too deep or too long.
    // `visit` returns false to stop.
    ArchiveStatus ForEachFile(
        const std::function<bool(const std::string&, const ArchiveEntry&)>& visit) const;

    const ArchiveHeader& Header() const { return header_; }
    const ArchiveKey& Key() const { return key_; }
    const std::string& DiskPath() const { return diskPath_; }
    std::uint64_t FileSize() const { return fileSize_; }
    // The open archive file, for positioned reads of its entries.
    int Fd() const { return fd_; }

private:
    // A directory's entries sorted by (directory bit << 32 | checksum << 16 | units, padded
    // name, entry order): a lookup is one binary search however many names share a key, and
    // of equal names the first entry wins.
    struct DirIndex {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
        std::vector<std::uint64_t> entries;
        std::vector<std::uint64_t> names;  // name offsets
    };

    ArchiveStatus ReadHeader();
    ArchiveStatus ReadTable();
    ArchiveStatus IndexOf(std::uint64_t dirOffset, const DirIndex*& index) const;
    ArchiveStatus FindIn(std::uint64_t dirOffset, const std::string& name, bool directory,
                         ArchiveEntry& entry) const;
    bool NamesApart(const std::vector<std::uint64_t>& names) const;

    int fd_ = -1;
    std::string diskPath_;
    std::uint64_t fileSize_ = 0;
    ArchiveHeader header_;
    ArchiveKey key_;
    std::unique_ptr<std::uint8_t[]> table_;
    std::uint64_t tableSize_ = 0;
    mutable std::unordered_map<std::uint64_t, DirIndex> index_;
};

}  // namespace arc

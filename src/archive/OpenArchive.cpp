/*
 * Opens an archive file, undoes its scrambling and answers path lookups and full listings from a
 * table block held in memory. Open reads the header first, because it settles the key and the
 * layout, then loads the table; the lookups and listings need that to have succeeded. Lookup goes
 * folder by folder through LookupIn and FindIn, using a sorted index that IndexOf builds on first
 * use and keeps in index_, so even const lookups change shared state. ForEachFile walks the
 * records without that index. Offsets read from the table are range-checked before they are
 * followed.
 */
#include "archive/OpenArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <unordered_set>

#include "archive/Bytes.h"
#include "archive/CodePage.h"
#include "archive/FileIo.h"
#include "archive/NameKey.h"

namespace arc {

namespace {

constexpr std::uint64_t kAllOnes32 = 0xFFFFFFFFu;

// Keeps empty parts, so n separators give n + 1 parts: "/a" becomes "" and "a", and an empty path
// becomes one empty part. Lookup relies on that to tell a leading separator from a doubled one.
void SplitPath(const std::string& path, std::vector<std::string>& parts) {
    parts.clear();
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(cur);
}

}  // namespace

// The descriptor belongs to this object, also when Open failed after getting it; copies are
// deleted so it is closed once.
OpenArchive::~OpenArchive() {
    if (fd_ >= 0) ::close(fd_);
}

ArchiveStatus OpenArchive::Open(const std::string& diskPath, const char* keyString,
                                std::size_t keyLength) {
    diskPath_ = diskPath;
    // Non-blocking: a FIFO or a device in the archive's place must not hold the open.
    fd_ = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return ArchiveStatus::NotFound;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ArchiveStatus::NotArchive;
    fileSize_ = static_cast<std::uint64_t>(st.st_size);
    key_ = ArchiveKey::FromString(keyString, keyLength);
    ArchiveStatus s = ReadHeader();
    if (s != ArchiveStatus::Ok) return s;
    return ReadTable();
}

ArchiveStatus OpenArchive::ReadHeader() {
    std::uint8_t b[48];
    if (!ReadAt(fd_, b, 4, 0)) return ArchiveStatus::NotArchive;
    // Apply works in place, so the stored bytes are kept for the second attempt with the fallback
    // key.
    std::uint8_t raw[4];
    std::memcpy(raw, b, 4);
    key_.Apply(b, 4, 0);
    if (LoadU16(b) != ArchiveHeader::kMagic) {
        key_ = ArchiveKey::Fallback();
        std::memcpy(b, raw, 4);  // the fallback key is all zeros: the bytes as stored
        key_.Apply(b, 4, 0);
        if (LoadU16(b) != ArchiveHeader::kMagic) return ArchiveStatus::NotArchive;
    }
    std::uint16_t version = LoadU16(b + 2);
    // The version decides the header size, so it is checked before SizeOf; the result has to fit
    // b.
    if (version > ArchiveHeader::kMaxVersion) return ArchiveStatus::NotArchive;
    std::size_t size = ArchiveHeader::SizeOf(version);
    if (!ReadAt(fd_, b + 4, size - 4, 4)) return ArchiveStatus::NotArchive;
    key_.Apply(b + 4, size - 4, 4);
    header_ = ArchiveHeader::Parse(b, version);
    return ArchiveStatus::Ok;
}

ArchiveStatus OpenArchive::ReadTable() {
    const ArchiveHeader& h = header_;
    // Done before the allocation, so a bad tableSize cannot ask for more memory than the file has
    // bytes.
    if (!InRange(h.tableOffset, h.tableSize, fileSize_)) return ArchiveStatus::Corrupt;
    // The root record must be there; everything else is checked where it is used.
    if (h.fileTableOffset > h.tableSize ||
        !InRange(h.directoryTableOffset, h.DirectoryRecordSize(), h.tableSize)) {
        return ArchiveStatus::Corrupt;
    }
    // From here on tableSize_ minus either sub-table offset cannot go below zero; EntryAt and
    // DirectoryAt subtract without a test.
    tableSize_ = h.tableSize;
    table_.reset(new (std::nothrow) std::uint8_t[tableSize_ ? tableSize_ : 1]);
    if (!table_) return ArchiveStatus::NoMemory;
    if (!ReadAt(fd_, table_.get(), tableSize_, h.tableOffset)) return ArchiveStatus::Corrupt;
    key_.Apply(table_.get(), tableSize_, h.SizeKeyed() ? 0 : h.tableOffset);
    return ArchiveStatus::Ok;
}

// The offset counts from the start of the file table, not of the table block. On Corrupt e is left
// untouched; otherwise it is reset first, so fields a layout lacks keep their defaults.
ArchiveStatus OpenArchive::EntryAt(std::uint64_t offset, ArchiveEntry& e) const {
    const ArchiveHeader& h = header_;
    std::uint64_t ftSize = tableSize_ - h.fileTableOffset;
    if (!InRange(offset, h.FileEntrySize(), ftSize)) return ArchiveStatus::Corrupt;
    const std::uint8_t* p = table_.get() + h.fileTableOffset + offset;
    e = ArchiveEntry();
    e.offset = offset;
    if (h.Wide()) {
        e.nameOffset = LoadU64(p);
        e.attributes = LoadU64(p + 8);
        e.created = LoadU64(p + 16);
        e.accessed = LoadU64(p + 24);
        e.written = LoadU64(p + 32);
        e.dataOffset = LoadU64(p + 40);
        e.size = LoadU64(p + 48);
        e.compressedSize = LoadU64(p + 56);
        e.compressed = e.compressedSize != UINT64_MAX;
    } else {
        e.nameOffset = LoadU32(p);
        e.attributes = LoadU32(p + 4);
        e.created = LoadU64(p + 8);
        e.accessed = LoadU64(p + 16);
        e.written = LoadU64(p + 24);
        e.dataOffset = LoadU32(p + 32);
        e.size = LoadU32(p + 36);
        if (h.HasCompression()) {
            e.compressedSize = LoadU32(p + 40);
            e.compressed = e.compressedSize != kAllOnes32;
        }
    }
    if (!h.HasCompression()) e.compressed = false;
    return ArchiveStatus::Ok;
}

ArchiveStatus OpenArchive::DirectoryAt(std::uint64_t offset, DirectoryRecord& d) const {
    const ArchiveHeader& h = header_;
    std::uint64_t dtSize = tableSize_ - h.directoryTableOffset;
    if (!InRange(offset, h.DirectoryRecordSize(), dtSize)) return ArchiveStatus::Corrupt;
    const std::uint8_t* p = table_.get() + h.directoryTableOffset + offset;
    d.offset = offset;
    if (h.Wide()) {
        d.parentOffset = LoadU64(p + 8);
        d.fileCount = LoadU64(p + 16);
        d.firstEntryOffset = LoadU64(p + 24);
    } else {
        d.parentOffset = LoadU32(p + 4);
        d.fileCount = LoadU32(p + 8);
        d.firstEntryOffset = LoadU32(p + 12);
    }
    // The entries must all lie in the file table.
    std::uint64_t ftSize = tableSize_ - h.fileTableOffset;
    if (d.firstEntryOffset > ftSize) return ArchiveStatus::Corrupt;
    // Division rather than multiplication: a huge 64-bit fileCount times the entry size could wrap
    // and pass. With a file table of 440 bytes, a first offset of 88 and 44-byte entries, 352 / 44
    // allows 8 entries.
    if (d.fileCount > (ftSize - d.firstEntryOffset) / h.FileEntrySize()) {
        return ArchiveStatus::Corrupt;
    }
    return ArchiveStatus::Ok;
}

// Builds the index of a folder once. References into an unordered_map survive later insertions, so
// out stays valid while other folders are added. A folder that fails a check is not stored and is
// checked again next time.
ArchiveStatus OpenArchive::IndexOf(std::uint64_t dirOffset, const DirIndex*& out) const {
    auto it = index_.find(dirOffset);
    if (it != index_.end()) {
        out = &it->second;
        return ArchiveStatus::Ok;
    }
    DirectoryRecord d;
    ArchiveStatus s = DirectoryAt(dirOffset, d);
    if (s != ArchiveStatus::Ok) return s;
    DirIndex idx;
    if (d.fileCount > 0xFFFFFFFFu) return ArchiveStatus::Corrupt;
    idx.keys.reserve(d.fileCount);
    idx.entries.reserve(d.fileCount);
    idx.names.reserve(d.fileCount);
    std::uint64_t step = header_.FileEntrySize();
    for (std::uint64_t i = 0; i < d.fileCount; ++i) {
        ArchiveEntry e;
        s = EntryAt(d.firstEntryOffset + i * step, e);
        if (s != ArchiveStatus::Ok) return s;
        if (!InRange(e.nameOffset, 4, tableSize_)) return ArchiveStatus::Corrupt;
        const std::uint8_t* n = table_.get() + e.nameOffset;
        std::uint64_t units = LoadU16(n);
        if (!InRange(e.nameOffset + 4, units * 4, tableSize_)) return ArchiveStatus::Corrupt;
        // The name record's first four bytes are units in the low half and checksum in the high
        // half, as NameKey::Packed makes them; bit 32 keeps a folder and a file of one name apart.
        std::uint64_t key = LoadU32(n) | (e.IsDirectory() ? std::uint64_t{1} << 32 : 0);
        idx.keys.emplace_back(key, static_cast<std::uint32_t>(i));
        idx.entries.push_back(e.offset);
        idx.names.push_back(e.nameOffset);
    }
    if (!NamesApart(idx.names)) return ArchiveStatus::Corrupt;
    const std::uint8_t* t = table_.get();
    std::sort(idx.keys.begin(), idx.keys.end(), [&](const auto& a, const auto& b) {
        // Equal keys imply equal units, so one length suits both names and stays within the bounds
        // checked above. The entry number breaks ties, which puts the first of several equal names
        // in front.
        if (a.first != b.first) return a.first < b.first;
        std::uint64_t na = idx.names[a.second], nb = idx.names[b.second];
        int c = na == nb ? 0 : std::memcmp(t + na + 4, t + nb + 4, (a.first & 0xFFFF) * 4);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    out = &index_.emplace(dirOffset, std::move(idx)).first->second;
    return ArchiveStatus::Ok;
}

bool OpenArchive::NamesApart(const std::vector<std::uint64_t>& names) const {
    // Entries may share one name; names that overlap otherwise only serve to make every
    // comparison long, and no writer lays them out so.
    std::vector<std::uint64_t> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        std::uint64_t prev = sorted[i - 1];
        // A name with 2 units at 100 fills 100 to 111, so the next must start at 100 again or from
        // 112 on. Comparing neighbours is enough once the offsets are sorted. The unit count is
        // read without a test here, so the names must have passed IndexOf's range checks.
        if (sorted[i] != prev && prev + 4 + std::uint64_t{LoadU16(table_.get() + prev)} * 4 > sorted[i]) {
            return false;
        }
    }
    return true;
}

ArchiveStatus OpenArchive::FindIn(std::uint64_t dirOffset, const std::string& name,
                                  bool directory, ArchiveEntry& entry) const {
    const DirIndex* idx = nullptr;
    ArchiveStatus s = IndexOf(dirOffset, idx);
    if (s != ArchiveStatus::Ok) return s;
    NameKey k = NameKey::Make(name, header_.codePage);
    if (!k.valid) return ArchiveStatus::NotFound;
    std::uint64_t want = k.Packed() | (directory ? std::uint64_t{1} << 32 : 0);
    const std::uint8_t* t = table_.get();
    // Bounds were checked when the index was built; equal keys mean equal name sizes.
    auto it = std::lower_bound(idx->keys.begin(), idx->keys.end(), want, [&](const auto& e, std::uint64_t) {
        if (e.first != want) return e.first < want;
        return std::memcmp(t + idx->names[e.second] + 4, k.padded.data(), k.padded.size()) < 0;
    });
    if (it == idx->keys.end() || it->first != want ||
        std::memcmp(t + idx->names[it->second] + 4, k.padded.data(), k.padded.size()) != 0) {
        return ArchiveStatus::NotFound;
    }
    return EntryAt(idx->entries[it->second], entry);
}

ArchiveStatus OpenArchive::LookupIn(std::uint64_t dirOffset, const std::string& name, bool directory,
                                    ArchiveEntry& entry) const {
    std::string coded;
    if (!CodePage::FromUtf8(header_.codePage, name, coded)) return ArchiveStatus::NotFound;
    return FindIn(dirOffset, coded, directory, entry);
}

ArchiveStatus OpenArchive::Lookup(const std::string& innerPath, ArchiveEntry& entry) const {
    std::vector<std::string> parts;
    SplitPath(innerPath, parts);
    std::uint64_t dir = 0;  // the root
    std::size_t first = 0;
    if (parts.size() > 1 && parts[0].empty()) first = 1;  // a leading separator: the root
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (parts[i].empty()) return ArchiveStatus::NotFound;  // "a//b" or "Image/"
        bool last = i + 1 == parts.size();
        // For "Image/a.png" the first step asks for a folder and the second for a file, so a path
        // ending on a folder is NotFound. entry doubles as scratch space and may hold a parent
        // folder after a failure.
        ArchiveStatus s = LookupIn(dir, parts[i], !last, entry);
        if (s != ArchiveStatus::Ok) return s;
        // A folder entry's dataOffset is the offset of its directory record.
        if (!last) dir = entry.dataOffset;
    }
    return ArchiveStatus::Ok;
}

ArchiveStatus OpenArchive::DisplayName(const ArchiveEntry& e, std::string& out) const {
    if (!InRange(e.nameOffset, 4, tableSize_)) return ArchiveStatus::Corrupt;
    std::uint64_t units = LoadU16(table_.get() + e.nameOffset);
    // The display name follows the padded comparison name directly: nameOffset 100 with 2 units
    // puts it at 112.
    std::uint64_t start = e.nameOffset + 4 + units * 4;
    if (start > tableSize_) return ArchiveStatus::Corrupt;
    const std::uint8_t* p = table_.get() + start;
    std::uint64_t left = tableSize_ - start;
    std::uint64_t len = 0;
    if (CodePage::IsUtf16(header_.codePage)) {
        while (len + 1 < left && (p[len] | p[len + 1]) != 0) len += 2;
        if (len + 1 >= left) return ArchiveStatus::Corrupt;
    } else {
        while (len < left && p[len] != 0) ++len;
        if (len == left) return ArchiveStatus::Corrupt;
    }
    std::string raw(reinterpret_cast<const char*>(p), len);
    if (!CodePage::ToUtf8(header_.codePage, raw, out)) return ArchiveStatus::Corrupt;
    // Tested after conversion: in code pages such as Shift-JIS a backslash byte can be the second
    // half of a character.
    for (char c : out) {
        if (c == '/' || c == '\\') return ArchiveStatus::Corrupt;  // would escape its folder
    }
    if (out.empty() || out == "." || out == "..") return ArchiveStatus::Corrupt;
    return ArchiveStatus::Ok;
}

ArchiveStatus OpenArchive::ForEachFile(
    const std::function<bool(const std::string&, const ArchiveEntry&)>& visit) const {
    struct Pending {
        std::uint64_t dir;
        std::string prefix;
        std::uint64_t depth;
    };
    // The folders must form a tree: each folder reached once, no two folders sharing or
    // overlapping file entries, paths of bounded depth and length. Anything else could make
    // a small table list without end.
    std::vector<Pending> stack{{0, std::string(), 0}};
    std::unordered_set<std::uint64_t> seen{0};
    std::map<std::uint64_t, std::uint64_t> ranges;  // first entry -> one past the last
    const std::uint64_t step = header_.FileEntrySize();
    while (!stack.empty()) {
        Pending cur = std::move(stack.back());
        stack.pop_back();
        DirectoryRecord d;
        ArchiveStatus s = DirectoryAt(cur.dir, d);
        if (s != ArchiveStatus::Ok) return s;
        if (d.fileCount > 0) {
            std::uint64_t end = d.firstEntryOffset + d.fileCount * step;  // in range: checked
            // With 0 to 88 taken, a folder at 44 to 132 finds no later range, but the one before
            // ends past 44, so it is refused. Stored ranges never overlap, so the two neighbours
            // are enough.
            auto next = ranges.lower_bound(d.firstEntryOffset);
            if (next != ranges.end() && next->first < end) return ArchiveStatus::Corrupt;
            if (next != ranges.begin() && std::prev(next)->second > d.firstEntryOffset) {
                return ArchiveStatus::Corrupt;
            }
            ranges.emplace_hint(next, d.firstEntryOffset, end);
        }
        std::vector<Pending> subdirs;
        for (std::uint64_t i = 0; i < d.fileCount; ++i) {
            ArchiveEntry e;
            s = EntryAt(d.firstEntryOffset + i * step, e);
            if (s != ArchiveStatus::Ok) return s;
            std::string name;
            s = DisplayName(e, name);
            if (s != ArchiveStatus::Ok) return s;
            if (cur.prefix.size() + name.size() > kMaxPathBytes) return ArchiveStatus::Corrupt;
            std::string path = cur.prefix + name;
            if (e.IsDirectory()) {
                if (cur.depth + 1 > kMaxDepth) return ArchiveStatus::Corrupt;
                if (!seen.insert(e.dataOffset).second) return ArchiveStatus::Corrupt;  // a cycle
                subdirs.push_back({e.dataOffset, path + "/", cur.depth + 1});
            } else if (!visit(path, e)) {
                // A stop asked for by visit is not an error. Files may already have been visited
                // when a later part turns out Corrupt.
                return ArchiveStatus::Ok;
            }
        }
        // The stack hands back the last one pushed first, so pushing in reverse visits subfolders
        // in entry order.
        for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it) stack.push_back(*it);
    }
    return ArchiveStatus::Ok;
}

}  // namespace arc

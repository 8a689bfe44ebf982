/*
 * Builds a packed archive in memory and gathers the files to put into it. Collect walks a folder
 * on disk into a sorted list, FirstUnreadable tells whether lookup could find every name in such a
 * list, and Write turns the list into archive bytes. Write makes a tree, fixes the table offsets,
 * appends the scrambled data and then the table block, and fills in the header last, when its
 * offsets are known. Inner paths use '/' between components.
 */
#include "archive/ArchiveWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "archive/ArchiveHeader.h"
#include "archive/ArchiveKey.h"
#include "archive/Bytes.h"
#include "archive/CodePage.h"
#include "archive/LzEncoder.h"
#include "archive/NameKey.h"

namespace arc {

namespace {

// One file or folder of the tree; node 0 is the root. Nodes name each other by index because the
// vector grows while the tree is built, which would break pointers.
struct Node {
    std::string name;
    bool directory = false;
    int file = -1;                 // index into the files for a file
    std::vector<int> children;     // sorted by name
    std::uint64_t entryOffset = 0; // in the file table
    std::uint64_t recordOffset = 0;  // in the directory table (directories)
    std::uint64_t nameOffset = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t storedSize = 0;
    bool compressed = false;
};

// The narrow form cuts to 32 bits without a check, so Write must refuse sizes and offsets beyond
// its limit.
void PutWord(std::vector<std::uint8_t>& o, bool wide, std::uint64_t v) {
    if (wide) PutU64(o, v);
    else PutU32(o, static_cast<std::uint32_t>(v));
}

ArchiveStatus AddName(std::vector<std::uint8_t>& names, const std::string& utf8,
                      std::uint32_t cp, std::uint64_t& offset) {
    std::string bytes;
    if (!CodePage::FromUtf8(cp, utf8, bytes)) return ArchiveStatus::BadArgument;
    NameKey k = NameKey::Make(bytes, cp);
    if (!k.valid) return ArchiveStatus::BadArgument;
    // A name is stored as its unit count, its checksum, the padded form that lookup compares, and
    // then the bytes as spelled, with a zero terminator. The file table refers to it by this
    // offset.
    offset = names.size();
    PutU16(names, k.units);
    PutU16(names, k.checksum);
    names.insert(names.end(), k.padded.begin(), k.padded.end());
    names.insert(names.end(), bytes.begin(), bytes.end());
    names.push_back(0);
    // One UTF-16 unit is two bytes, so its terminator is too.
    if (CodePage::IsUtf16(cp)) names.push_back(0);
    while (names.size() % 4) names.push_back(0);
    return ArchiveStatus::Ok;
}

ArchiveStatus BuildTree(const std::vector<WriterFile>& files, std::uint32_t cp,
                        std::vector<Node>& nodes) {
    nodes.assign(1, Node());
    nodes[0].directory = true;
    // Runs parallel to nodes: index[n] maps the child names of node n to node numbers, so both
    // vectors must grow together.
    std::vector<std::map<std::string, int>> index(1);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& path = files[f].path;
        int cur = 0;
        std::size_t i = 0;
        while (true) {
            std::size_t j = path.find('/', i);
            std::string part = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
            if (!ArchiveWriter::StorableName(part, cp)) return ArchiveStatus::BadArgument;
            bool last = j == std::string::npos;
            auto it = index[cur].find(part);
            if (it != index[cur].end()) {
                // Refuses a path given twice, and a name used both as file and as folder: "a"
                // followed by "a/b" fails because a is no directory, "a/b" followed by "a" because
                // a is already there.
                if (last || !nodes[it->second].directory) return ArchiveStatus::BadArgument;
                cur = it->second;
            } else {
                Node n;
                n.name = part;
                n.directory = !last;
                n.file = last ? static_cast<int>(f) : -1;
                int id = static_cast<int>(nodes.size());
                nodes.push_back(n);
                index.emplace_back();
                index[cur][part] = id;
                cur = id;
            }
            if (last) break;
            i = j + 1;
        }
    }
    // "img/b" followed by "img/a" makes nodes 1 (img), 2 (b) and 3 (a), but the children of img
    // are listed as 3, 2.
    for (std::size_t d = 0; d < nodes.size(); ++d) {
        for (auto& [name, id] : index[d]) nodes[d].children.push_back(id);  // map order: sorted
    }
    return ArchiveStatus::Ok;
}

}  // namespace

ArchiveStatus ArchiveWriter::Write(const std::vector<WriterFile>& files, const WriterOptions& o,
                                   std::vector<std::uint8_t>& out) {
    if (o.version < 0 || o.version > 6) return ArchiveStatus::BadArgument;
    ArchiveHeader h;
    h.version = static_cast<std::uint16_t>(o.version);
    h.codePage = CodePageOf(o);
    const bool wide = h.Wide();
    // All ones in a field's width: the largest value it can hold, and also the mark for "stored
    // plain" and for the root's missing parent.
    const std::uint64_t limit = wide ? UINT64_MAX : 0xFFFFFFFFu;
    ArchiveKey key = o.unscrambled ? ArchiveKey::Fallback()
                     : ArchiveKey::FromString(o.hasKey ? o.keyString.data() : nullptr,
                                              o.hasKey ? o.keyString.size() : 0);

    std::vector<Node> nodes;
    ArchiveStatus s = BuildTree(files, h.codePage, nodes);
    if (s != ArchiveStatus::Ok) return s;

    // Breadth first: each directory's entries lie together in the file table.
    std::vector<int> dirs{0};
    // Indexed rather than iterated, because the list grows inside the loop.
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (int c : nodes[dirs[i]].children) {
            if (nodes[c].directory) dirs.push_back(c);
        }
    }
    std::uint64_t entrySize = h.FileEntrySize();
    std::uint64_t next = entrySize;  // the root's own entry comes first
    // In version 6 the root's entry is at 0; if it holds a file a and a folder img, these are at
    // 64 and 128, and the first child of img is at 192. The loops that write the entries and
    // records must walk in this same order, or these offsets point at the wrong ones.
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        nodes[dirs[i]].recordOffset = i * h.DirectoryRecordSize();
        for (int c : nodes[dirs[i]].children) {
            nodes[c].entryOffset = next;
            next += entrySize;
        }
    }

    // The data, each file scrambled as stored.
    out.clear();
    h.dataStart = h.Size();
    // Keeps room for the header, which is copied in at the end.
    out.resize(h.dataStart);
    std::vector<std::uint8_t> packed;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (int c : nodes[dirs[i]].children) {
            Node& n = nodes[c];
            if (n.directory) continue;
            const std::vector<std::uint8_t>& data = files[n.file].data;
            n.dataOffset = out.size() - h.dataStart;
            std::uint64_t at = out.size();
            packed.clear();
            // The packed form is kept only if it is smaller: 100 bytes that pack into 100 are
            // stored plain.
            n.compressed = o.compress && h.HasCompression() && !data.empty() &&
                           LzEncoder::Encode(data.data(), data.size(), packed) &&
                           packed.size() < data.size();
            const std::vector<std::uint8_t>& stored = n.compressed ? packed : data;
            n.storedSize = stored.size();
            out.insert(out.end(), stored.begin(), stored.end());
            // Must match the key position ArchiveFile uses: the unpacked size from version 5 on,
            // even for packed data, and the offset in the archive before that.
            key.Apply(out.data() + at, stored.size(), h.SizeKeyed() ? data.size() : at);
            // Both are tested because a file that packs well may itself be over 32 bits while the
            // archive is still small.
            if (!wide && (data.size() > limit || out.size() > limit)) return ArchiveStatus::TooLarge;
        }
    }
    h.tableOffset = out.size();

    // The table block: names, file table, directory table.
    std::vector<std::uint8_t> names, entries, records;
    s = AddName(names, "", h.codePage, nodes[0].nameOffset);
    if (s != ArchiveStatus::Ok) return s;
    // Names go in by node number, not in entry order; this does no harm, as each entry carries its
    // name's offset.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        s = AddName(names, nodes[i].name, h.codePage, nodes[i].nameOffset);
        if (s != ArchiveStatus::Ok) return s;
    }
    // The fields follow the reader's entry layout: 8 * 8 = 64 bytes when wide, 5 * 4 + 3 * 8 = 44
    // from version 2, and 40 without the packed size. For a directory the data offset field holds
    // its offset in the directory table.
    auto putEntry = [&](const Node& n) {
        const std::uint64_t fileTime = n.file >= 0 ? files[n.file].fileTime : 0;
        PutWord(entries, wide, n.nameOffset);
        PutWord(entries, wide, n.directory ? 0x10 : 0x20);
        PutU64(entries, fileTime);
        PutU64(entries, fileTime);
        PutU64(entries, fileTime);
        PutWord(entries, wide, n.directory ? n.recordOffset : n.dataOffset);
        PutWord(entries, wide, n.directory ? 0 : files[n.file].data.size());
        if (h.HasCompression()) PutWord(entries, wide, n.compressed ? n.storedSize : limit);
    };
    putEntry(nodes[0]);
    std::vector<int> parent(nodes.size(), -1);
    for (int d : dirs) {
        for (int c : nodes[d].children) {
            putEntry(nodes[c]);
            parent[c] = d;
        }
    }
    // Since a directory's entries lie together, the child count and the first child's offset are
    // enough to find them all. An empty directory has 0 for both.
    for (int d : dirs) {
        const Node& n = nodes[d];
        PutWord(records, wide, n.entryOffset);
        PutWord(records, wide, d == 0 ? limit : nodes[parent[d]].recordOffset);
        PutWord(records, wide, n.children.size());
        PutWord(records, wide, n.children.empty() ? 0 : nodes[n.children[0]].entryOffset);
    }
    // Both offsets count from the start of the table block, not of the archive.
    h.fileTableOffset = names.size();
    h.directoryTableOffset = names.size() + entries.size();
    std::vector<std::uint8_t> table = names;
    table.insert(table.end(), entries.begin(), entries.end());
    table.insert(table.end(), records.begin(), records.end());
    h.tableSize = table.size();
    // The first limit holds for version 6 as well, since the header stores the table size in 32
    // bits.
    if (table.size() > 0xFFFFFFFFu || (!wide && h.tableOffset + table.size() > limit)) {
        return ArchiveStatus::TooLarge;
    }
    key.Apply(table.data(), table.size(), h.SizeKeyed() ? 0 : h.tableOffset);
    out.insert(out.end(), table.begin(), table.end());

    std::vector<std::uint8_t> head;
    h.Serialize(head);
    key.Apply(head.data(), head.size(), 0);
    // The serialized header is exactly h.Size() bytes, the room kept at the start, so no file data
    // are overwritten.
    std::copy(head.begin(), head.end(), out.begin());
    return ArchiveStatus::Ok;
}

std::uint32_t ArchiveWriter::CodePageOf(const WriterOptions& o) {
    // Headers before version 4 have no code page field, and Parse takes 932 for them.
    if (o.version < 4) return 932;
    return o.codePage ? o.codePage : 65001u;
}

bool ArchiveWriter::StorableName(const std::string& name, std::uint32_t codePage) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    // The reader must give back exactly this name.
    std::string bytes, back;
    // Converting there and back catches characters the code page would change, even where both
    // conversions report success.
    return CodePage::FromUtf8(codePage, name, bytes) && NameKey::Make(bytes, codePage).valid &&
           CodePage::ToUtf8(codePage, bytes, back) && back == name;
}

const char* ArchiveWriter::FirstUnreadable(const std::vector<WriterFile>& files, std::uint32_t codePage,
                                           std::size_t& which) {
    // Every path (and prefix) in the form lookup compares, with its kind, to the spelling
    // that claimed it first: a second spelling could never be found.
    std::map<std::string, std::string> claimed;
    // On failure `which` is left at the offending file; when all is well it equals the number of
    // files.
    for (which = 0; which < files.size(); ++which) {
        const std::string& path = files[which].path;
        std::string key;
        // The test is <= so that a trailing '/' yields one more, empty part, which StorableName
        // refuses.
        for (std::size_t i = 0, j; i <= path.size(); i = j + 1) {
            j = path.find('/', i);
            if (j == std::string::npos) j = path.size();
            const std::string part = path.substr(i, j - i);
            std::string bytes;
            if (!StorableName(part, codePage) || !CodePage::FromUtf8(codePage, part, bytes)) {
                return "a name the archive cannot hold";
            }
            key += NameKey::Make(bytes, codePage).padded;
            // The closing mark keeps a file and a folder of the same name apart.
            key += j == path.size() ? '\1' : '/';
            auto [it, fresh] = claimed.emplace(key, path.substr(0, j));
            // "Img/a" and "img/b" clash on the second file, as the shared key was claimed by
            // "Img". Two files under the same spelling of a folder pass, and so does an exact
            // duplicate, which BuildTree refuses.
            if (!fresh && it->second != path.substr(0, j)) {
                return "differs from another name only in letter case";
            }
        }
    }
    return nullptr;
}

namespace {

// State of one walk over a folder. Trouble with a single file or subfolder becomes a warning and
// the walk goes on; a status other than Ok ends it.
struct Collector {
    std::vector<WriterFile>& files;
    std::vector<std::string>& warnings;
    // Bytes read so far over the whole walk, never above kMaxTotalBytes.
    std::uint64_t total = 0;

    void Skip(const std::string& rel, const std::string& why) { warnings.push_back(rel + ": " + why); }
    void Unreadable(const std::string& rel, int error) { Skip(rel, std::string("cannot read: ") + std::strerror(error)); }

    // Reads one regular file; one that cannot be read is named and skipped.
    ArchiveStatus ReadFile(int fd, const std::string& rel, const struct stat& st) {
        std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        // Written as a subtraction because total + size could wrap.
        if (size > ArchiveWriter::kMaxTotalBytes - total) return ArchiveStatus::TooLarge;
        WriterFile wf;
        wf.path = rel;
        // Seconds since 1601 in 100 ns steps.
        wf.fileTime = (static_cast<std::uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull;
        wf.data.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        // Reads the size seen at opening: a file that has grown is cut there, one that has shrunk
        // is skipped. It joins the list and the total only when complete.
        while (got < wf.data.size()) {
            ssize_t n = ::read(fd, wf.data.data() + got, wf.data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Unreadable(rel, errno), ArchiveStatus::Ok;
            if (n == 0) return Skip(rel, "cannot read: shorter than its size"), ArchiveStatus::Ok;
            got += static_cast<std::size_t>(n);
        }
        total += size;
        files.push_back(std::move(wf));
        return ArchiveStatus::Ok;
    }

    // A folder that cannot be listed is skipped like a file, unless it is the one packed.
    ArchiveStatus Unlisted(const std::string& rel, int error) {
        errno = error;
        // The inner path is empty for no folder but the one given to Collect.
        if (rel.empty()) return ArchiveStatus::NotFound;
        Unreadable(rel, error);
        return ArchiveStatus::Ok;
    }

    // Reads the folder open as `dirFd` (taken over); `rel` is its inner path.
    ArchiveStatus Folder(int dirFd, const std::string& rel, int depth) {
        DIR* d = ::fdopendir(dirFd);
        if (!d) {
            // Saved first, since close may change errno. After a failed fdopendir the descriptor
            // is still ours to close.
            int error = errno;
            ::close(dirFd);
            return Unlisted(rel, error);
        }
        // From here on closedir also closes dirFd, whichever way the function returns.
        std::unique_ptr<DIR, int (*)(DIR*)> guard(d, ::closedir);
        std::vector<std::string> names;
        // readdir returns null both at the end and on an error; errno tells them apart.
        errno = 0;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        if (errno != 0) return Unlisted(rel, errno);
        // Directory order depends on the file system; sorting makes the walk and its warnings come
        // in the same order each time.
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            std::string r = rel.empty() ? n : rel + "/" + n;
            // The kind first: a device or a socket is never opened (opening a device can do
            // things), a link never followed (it could lead anywhere outside the folder).
            struct stat st;
            if (::fstatat(dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                Unreadable(r, errno);
                continue;
            }
            if (S_ISLNK(st.st_mode)) {
                Skip(r, "a symbolic link, not followed");
                continue;
            }
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
                Skip(r, "not a regular file, skipped");
                continue;
            }
            // Opened relative to the folder already open, so renaming a parent meanwhile does not
            // lead elsewhere. O_NONBLOCK keeps the call from hanging should a pipe have taken the
            // file's place since it was examined.
            int fd = ::openat(dirfd(d), n.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                  (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0));
            if (fd < 0) {
                Unreadable(r, errno);
                continue;
            }
            struct stat now;
            // Device and inode together identify a file, so this confirms that the object opened
            // is the one whose kind was checked.
            if (::fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
                ::close(fd);
                Skip(r, "changed while read, skipped");
                continue;
            }
            ArchiveStatus s = ArchiveStatus::Ok;
            if (S_ISDIR(now.st_mode)) {
                // Each level keeps its directory open during the recursion, so the limit bounds
                // both descriptors and stack. Going past it ends the walk instead of leaving out a
                // part.
                if (depth >= ArchiveWriter::kMaxDepth) {
                    ::close(fd);
                    return ArchiveStatus::TooLarge;
                }
                // Folder takes the descriptor over, so it is not closed here, unlike after
                // ReadFile.
                s = Folder(fd, r, depth + 1);
                if (s != ArchiveStatus::Ok) return s;
                continue;
            }
            s = ReadFile(fd, r, now);
            ::close(fd);
            if (s != ArchiveStatus::Ok) return s;
        }
        return ArchiveStatus::Ok;
    }
};

}  // namespace

ArchiveStatus ArchiveWriter::Collect(const std::string& dir, std::vector<WriterFile>& files,
                                     std::vector<std::string>& warnings) {
    // O_NOFOLLOW is absent here, so the folder named by the caller may itself be a symbolic link.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ArchiveStatus::NotFound;
    Collector c{files, warnings};
    ArchiveStatus s = c.Folder(fd, std::string(), 0);
    // The list may already hold the files read before the failure.
    if (s != ArchiveStatus::Ok) return s;
    // Folder sorts names within one directory, which is not the order of whole paths: it visits
    // "a/b" before "a.txt", while '.' sorts before '/'.
    std::sort(files.begin(), files.end(),
              [](const WriterFile& a, const WriterFile& b) { return a.path < b.path; });
    return ArchiveStatus::Ok;
}

}  // namespace arc

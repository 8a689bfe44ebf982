#include "archive/ArchiveWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "archive/ArchiveHeader.h"
#include "archive/ArchiveKey.h"
#include "archive/Bytes.h"
#include "archive/CodePage.h"
#include "archive/LzEncoder.h"
#include "archive/NameKey.h"

namespace arc {

namespace {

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
    offset = names.size();
    PutU16(names, k.units);
    PutU16(names, k.checksum);
    names.insert(names.end(), k.padded.begin(), k.padded.end());
    names.insert(names.end(), bytes.begin(), bytes.end());
    names.push_back(0);
    if (CodePage::IsUtf16(cp)) names.push_back(0);
    while (names.size() % 4) names.push_back(0);
    return ArchiveStatus::Ok;
}

ArchiveStatus BuildTree(const std::vector<WriterFile>& files, std::vector<Node>& nodes) {
    nodes.assign(1, Node());
    nodes[0].directory = true;
    std::vector<std::map<std::string, int>> index(1);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::string& path = files[f].path;
        int cur = 0;
        std::size_t i = 0;
        while (true) {
            std::size_t j = path.find('/', i);
            std::string part = path.substr(i, j == std::string::npos ? std::string::npos : j - i);
            if (part.empty() || part == "." || part == "..") return ArchiveStatus::BadArgument;
            bool last = j == std::string::npos;
            auto it = index[cur].find(part);
            if (it != index[cur].end()) {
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
    h.codePage = o.codePage ? o.codePage : (o.version >= 4 ? 65001u : 932u);
    if (o.version < 4) h.codePage = 932;
    const bool wide = h.Wide();
    const std::uint64_t limit = wide ? UINT64_MAX : 0xFFFFFFFFu;
    ArchiveKey key = o.unscrambled ? ArchiveKey::Fallback()
                     : ArchiveKey::FromString(o.hasKey ? o.keyString.data() : nullptr,
                                              o.hasKey ? o.keyString.size() : 0);

    std::vector<Node> nodes;
    ArchiveStatus s = BuildTree(files, nodes);
    if (s != ArchiveStatus::Ok) return s;

    // Breadth first: each directory's entries lie together in the file table.
    std::vector<int> dirs{0};
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (int c : nodes[dirs[i]].children) {
            if (nodes[c].directory) dirs.push_back(c);
        }
    }
    std::uint64_t entrySize = h.FileEntrySize();
    std::uint64_t next = entrySize;  // the root's own entry comes first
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
            n.compressed = o.compress && h.HasCompression() && !data.empty() &&
                           LzEncoder::Encode(data.data(), data.size(), packed) &&
                           packed.size() < data.size();
            const std::vector<std::uint8_t>& stored = n.compressed ? packed : data;
            n.storedSize = stored.size();
            out.insert(out.end(), stored.begin(), stored.end());
            key.Apply(out.data() + at, stored.size(), h.SizeKeyed() ? data.size() : at);
            if (!wide && (data.size() > limit || out.size() > limit)) return ArchiveStatus::Corrupt;
        }
    }
    h.tableOffset = out.size();

    // The table block: names, file table, directory table.
    std::vector<std::uint8_t> names, entries, records;
    s = AddName(names, "", h.codePage, nodes[0].nameOffset);
    if (s != ArchiveStatus::Ok) return s;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        s = AddName(names, nodes[i].name, h.codePage, nodes[i].nameOffset);
        if (s != ArchiveStatus::Ok) return s;
    }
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
    for (int d : dirs) {
        const Node& n = nodes[d];
        PutWord(records, wide, n.entryOffset);
        PutWord(records, wide, d == 0 ? limit : nodes[parent[d]].recordOffset);
        PutWord(records, wide, n.children.size());
        PutWord(records, wide, n.children.empty() ? 0 : nodes[n.children[0]].entryOffset);
    }
    h.fileTableOffset = names.size();
    h.directoryTableOffset = names.size() + entries.size();
    std::vector<std::uint8_t> table = names;
    table.insert(table.end(), entries.begin(), entries.end());
    table.insert(table.end(), records.begin(), records.end());
    h.tableSize = table.size();
    if (table.size() > 0xFFFFFFFFu || (!wide && h.tableOffset + table.size() > limit)) {
        return ArchiveStatus::Corrupt;
    }
    key.Apply(table.data(), table.size(), h.SizeKeyed() ? 0 : h.tableOffset);
    out.insert(out.end(), table.begin(), table.end());

    std::vector<std::uint8_t> head;
    h.Serialize(head);
    key.Apply(head.data(), head.size(), 0);
    std::copy(head.begin(), head.end(), out.begin());
    return ArchiveStatus::Ok;
}

ArchiveStatus ArchiveWriter::Collect(const std::string& dir, std::vector<WriterFile>& files) {
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        std::string rel = pending.back();
        pending.pop_back();
        std::string full = rel.empty() ? dir : dir + "/" + rel;
        DIR* d = ::opendir(full.c_str());
        if (!d) return ArchiveStatus::NotFound;
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            std::string r = rel.empty() ? n : rel + "/" + n;
            std::string p = dir + "/" + r;
            struct stat st;
            if (::stat(p.c_str(), &st) != 0) return ArchiveStatus::IoError;
            if (S_ISDIR(st.st_mode)) {
                pending.push_back(r);
                continue;
            }
            if (!S_ISREG(st.st_mode)) continue;
            WriterFile wf;
            wf.path = r;
            // Seconds since 1601 in 100 ns steps.
            wf.fileTime = (static_cast<std::uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull;
            std::FILE* f = std::fopen(p.c_str(), "rb");
            if (!f) return ArchiveStatus::IoError;
            wf.data.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = wf.data.empty() ? 0 : std::fread(wf.data.data(), 1, wf.data.size(), f);
            std::fclose(f);
            if (got != wf.data.size()) return ArchiveStatus::IoError;
            files.push_back(std::move(wf));
        }
    }
    std::sort(files.begin(), files.end(),
              [](const WriterFile& a, const WriterFile& b) { return a.path < b.path; });
    return ArchiveStatus::Ok;
}

}  // namespace arc

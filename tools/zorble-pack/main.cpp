// zorble-pack: makes, inspects and reads the game's packed archives.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveFile.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveWriter.h"
#include "archive/OpenArchive.h"

#ifndef ZORBLE_KEY_STRING
#define ZORBLE_KEY_STRING "Quenbric"
#endif

using namespace arc;

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

struct Args {
    std::string command;
    bool hasKey = true;
    std::string key = ZORBLE_KEY_STRING;
    int version = 6;
    bool store = false;
    bool unscrambled = false;
    std::uint32_t codePage = 0;
    std::string ext = "dat";
    std::vector<std::string> positional;
};

int Usage(const char* why) {
    std::fprintf(stderr, "zorble-pack: %s (commands: create, list, extract, cat, open)\n", why);
    return kUsage;
}

int Failed(const std::string& what, const char* why) {
    std::fprintf(stderr, "zorble-pack: %s: %s\n", what.c_str(), why);
    return kFailed;
}

bool ParseInt(const char* s, long lo, long hi, long& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s, &end, 10);
    return *s && *end == 0 && errno == 0 && v >= lo && v <= hi;
}

// Parses options anywhere on the line; "--" ends them. Returns -1 when usable.
int Parse(int argc, char** argv, Args& a) {
    if (argc < 2) return Usage("no command");
    a.command = argv[1];
    bool options = true;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (!options || s.size() < 2 || s.compare(0, 2, "--") != 0) {
            a.positional.push_back(s);
        } else if (s == "--") {
            options = false;
        } else if (s == "--key") {
            if (!value(v)) return Usage("--key needs a value");
            a.key = v;
            a.hasKey = !a.key.empty();
        } else if (s == "--no-key") {
            a.hasKey = false;
            a.key.clear();
        } else if (s == "--format-version" && a.command == "create") {
            if (!value(v) || !ParseInt(v, 0, 6, n)) return Usage("--format-version takes 0..6");
            a.version = static_cast<int>(n);
        } else if (s == "--store" && a.command == "create") {
            a.store = true;
        } else if (s == "--unscrambled" && a.command == "create") {
            a.unscrambled = true;
        } else if (s == "--code-page" && a.command == "create") {
            if (!value(v) || !ParseInt(v, 1, 65535, n)) return Usage("--code-page takes a number");
            a.codePage = static_cast<std::uint32_t>(n);
        } else if (s == "--ext" && a.command == "open") {
            if (!value(v)) return Usage("--ext needs a value");
            a.ext = v;
        } else {
            return Usage(("unknown option " + s).c_str());
        }
    }
    return -1;
}

bool WriteAll(std::FILE* f, const std::uint8_t* p, std::size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

bool MakeDirs(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string d = path.substr(0, i);
            if (::mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

ArchiveStatus ReadEntry(const OpenArchive& a, const ArchiveEntry& e, std::vector<std::uint8_t>& out) {
    ArchiveFile f;
    ArchiveStatus s = f.Open(a, e);
    if (s != ArchiveStatus::Ok) return s;
    out.resize(f.Size());
    if (f.Read(out.data(), out.size()) != out.size()) return ArchiveStatus::Corrupt;
    return ArchiveStatus::Ok;
}

int OpenArchiveArg(const Args& a, const std::string& path, OpenArchive& archive) {
    ArchiveStatus s = archive.Open(path, a.hasKey ? a.key.c_str() : nullptr, a.key.size());
    if (s == ArchiveStatus::NotFound) return Failed(path, "cannot open");
    if (s != ArchiveStatus::Ok) return Failed(path, StatusText(s));
    return kOk;
}

int Create(const Args& a) {
    if (a.positional.size() != 2) return Usage("create takes SRC_DIR OUT_FILE");
    std::vector<WriterFile> files;
    ArchiveStatus s = ArchiveWriter::Collect(a.positional[0], files);
    if (s != ArchiveStatus::Ok) return Failed(a.positional[0], "cannot read the folder");
    WriterOptions o;
    o.version = a.version;
    o.compress = !a.store;
    o.hasKey = a.hasKey;
    o.keyString = a.key;
    o.unscrambled = a.unscrambled;
    o.codePage = a.codePage;
    std::vector<std::uint8_t> out;
    s = ArchiveWriter::Write(files, o, out);
    if (s == ArchiveStatus::BadArgument) return Failed(a.positional[0], "a name cannot be stored");
    if (s != ArchiveStatus::Ok) return Failed(a.positional[1], "too large for this version");
    std::string tmp = a.positional[1] + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Failed(a.positional[1], "cannot write");
    bool ok = WriteAll(f, out.data(), out.size());
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), a.positional[1].c_str()) != 0) {
        std::remove(tmp.c_str());
        return Failed(a.positional[1], "cannot write");
    }
    return kOk;
}

int List(const Args& a) {
    if (a.positional.size() != 1) return Usage("list takes ARCHIVE");
    OpenArchive archive;
    int r = OpenArchiveArg(a, a.positional[0], archive);
    if (r != kOk) return r;
    std::string text;
    ArchiveStatus bad = ArchiveStatus::Ok;
    ArchiveStatus s = archive.ForEachFile([&](const std::string& path, const ArchiveEntry& e) {
        std::uint64_t stored = e.compressed ? e.compressedSize : e.size;
        std::uint64_t start = 0;
        if (__builtin_add_overflow(archive.Header().dataStart, e.dataOffset, &start) ||
            start > archive.FileSize() || stored > archive.FileSize() - start) {
            bad = ArchiveStatus::Corrupt;
            return false;
        }
        text += path + "\t" + std::to_string(e.size) + "\t" +
                (e.compressed ? std::to_string(e.compressedSize) : std::string("-")) + "\n";
        return true;
    });
    if (s == ArchiveStatus::Ok) s = bad;
    if (s != ArchiveStatus::Ok) return Failed(a.positional[0], StatusText(s));
    if (!WriteAll(stdout, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        return Failed("standard output", "cannot write");
    }
    return kOk;
}

int Extract(const Args& a) {
    if (a.positional.size() != 2) return Usage("extract takes ARCHIVE DEST_DIR");
    OpenArchive archive;
    int r = OpenArchiveArg(a, a.positional[0], archive);
    if (r != kOk) return r;
    // Check the whole table first so that a corrupt archive writes nothing.
    std::vector<std::pair<std::string, ArchiveEntry>> all;
    ArchiveStatus s = archive.ForEachFile([&](const std::string& p, const ArchiveEntry& e) {
        all.emplace_back(p, e);
        return true;
    });
    if (s != ArchiveStatus::Ok) return Failed(a.positional[0], StatusText(s));
    std::vector<std::uint8_t> data;
    for (auto& [path, e] : all) {
        s = ReadEntry(archive, e, data);
        if (s != ArchiveStatus::Ok) return Failed(a.positional[0] + ": " + path, StatusText(s));
        std::string out = a.positional[1] + "/" + path;
        std::size_t slash = out.rfind('/');
        if (!MakeDirs(out.substr(0, slash))) return Failed(out, "cannot make the folder");
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (!f) return Failed(out, "cannot write");
        bool ok = WriteAll(f, data.data(), data.size());
        if (std::fclose(f) != 0 || !ok) return Failed(out, "cannot write");
    }
    return kOk;
}

int Cat(const Args& a) {
    if (a.positional.size() != 2) return Usage("cat takes ARCHIVE INNER_PATH");
    OpenArchive archive;
    int r = OpenArchiveArg(a, a.positional[0], archive);
    if (r != kOk) return r;
    ArchiveEntry e;
    ArchiveStatus s = archive.Lookup(a.positional[1], e);
    if (s == ArchiveStatus::NotFound) return Failed(a.positional[1], "no such entry");
    std::vector<std::uint8_t> data;
    if (s == ArchiveStatus::Ok) s = ReadEntry(archive, e, data);
    if (s != ArchiveStatus::Ok) return Failed(a.positional[1], StatusText(s));
    if (!WriteAll(stdout, data.data(), data.size())) return Failed("standard output", "cannot write");
    return kOk;
}

int OpenPaths(const Args& a) {
    if (a.positional.empty()) return Usage("open takes PATH...");
    ArchiveFileSystem::SetExtension(a.ext.c_str());
    ArchiveFileSystem::SetKeyString(a.hasKey ? a.key.c_str() : nullptr);
    std::vector<std::uint8_t> buf(1 << 16);
    for (const std::string& p : a.positional) {
        int h = ArchiveFileSystem::Open(p.c_str());
        if (h == 0) {
            ArchiveStatus s = ArchiveFileSystem::LastStatus();
            return Failed(p, s == ArchiveStatus::NotFound ? "cannot open" : StatusText(s));
        }
        std::uint64_t n;
        while ((n = ArchiveFileSystem::Read(h, buf.data(), buf.size())) > 0) {
            if (!WriteAll(stdout, buf.data(), n)) {
                ArchiveFileSystem::Close(h);
                return Failed("standard output", "cannot write");
            }
        }
        ArchiveFileSystem::Close(h);
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    int r = Parse(argc, argv, a);
    if (r >= 0) return r;
    if (a.command == "create") r = Create(a);
    else if (a.command == "list") r = List(a);
    else if (a.command == "extract") r = Extract(a);
    else if (a.command == "cat") r = Cat(a);
    else if (a.command == "open") r = OpenPaths(a);
    else return Usage(("unknown command " + a.command).c_str());
    if (std::fflush(stdout) != 0 && r == kOk) return Failed("standard output", "cannot write");
    return r;
}

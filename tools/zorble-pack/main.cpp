// zorble-pack: makes, inspects and reads the game's packed archives.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Destination.h"
#include "ExtractPlan.h"
#include "OutputFile.h"
#include "archive/ArchiveFile.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveWriter.h"
#include "archive/OpenArchive.h"
#include "archive/PrintableName.h"

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

#ifndef ZORBLE_KEY_STRING
#define ZORBLE_KEY_STRING "Quenbric"
#endif

using namespace arc;

namespace {

// Exit codes. Parse uses -1 for "go on", so these must not be negative.
constexpr int kOk = 0, kFailed = 1, kUsage = 2;
// What extract or cat may write unless --max-output says otherwise: hundreds of times the
// game's own data, far below what a crafted table could claim.
constexpr std::uint64_t kDefaultMaxOutput = std::uint64_t{2} << 30;
constexpr std::size_t kChunk = 1 << 16;

// The defaults stand here and Parse overwrites them. Its key options set hasKey and key together:
// where they turn the key off, the string is emptied too, because its size is passed on even
// without a key.
struct Args {
    std::string command;
    bool hasKey = true;
    std::string key = ZORBLE_KEY_STRING;
    int version = 6;
    bool store = false;
    bool unscrambled = false;
    std::uint32_t codePage = 0;
    std::string ext = "dat";
    std::uint64_t maxOutput = kDefaultMaxOutput;
    std::vector<std::string> positional;
};

int Usage(const std::string& why) {
    std::fprintf(stderr, "zorble-pack: %s (commands: create, list, extract, cat, open; --help)\n",
                 PrintableName::Of(why).c_str());
    return kUsage;
}

int Help() {
    std::fputs("usage:\n"
               "  zorble-pack create  [--key S|--no-key] [--format-version 0..6] [--store] [--unscrambled]\n"
               "                      [--code-page N] SRC_DIR OUT_FILE\n"
               "  zorble-pack list    [--key S|--no-key] ARCHIVE\n"
               "  zorble-pack extract [--key S|--no-key] [--max-output BYTES] ARCHIVE DEST_DIR\n"
               "  zorble-pack cat     [--key S|--no-key] [--max-output BYTES] ARCHIVE INNER_PATH\n"
               "  zorble-pack open    [--key S|--no-key] [--ext EXT] PATH...\n"
               "  zorble-pack --help\n"
               "Makes, inspects and reads the game's packed archives (data.dat); see zorble-pack(1).\n",
               stdout);
    return kOk;
}

// Every message names its file as list would show it: a name from an archive or a folder
// must not drive the terminal.
int Failed(const std::string& what, const char* why) {
    std::fprintf(stderr, "zorble-pack: %s: %s\n", PrintableName::Of(what).c_str(), why);
    return kFailed;
}

// strtol reports trouble in three ways, and each has its test: an empty string reads as 0 with
// nothing left over, "12x" leaves end at the "x", and a number too big for a long sets errno,
// which is cleared first because success does not clear it.
bool ParseInt(const char* s, long lo, long hi, long& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s, &end, 10);
    return *s && *end == 0 && errno == 0 && v >= lo && v <= hi;
}

// The first character must be a digit because strtoull takes a sign: "-1" would come back as the
// largest 64-bit value, which as an output limit means no limit.
bool ParseU64(const char* s, std::uint64_t& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s, &end, 10);
    return *s >= '0' && *s <= '9' && *end == 0 && errno == 0;
}

void Warn(const std::string& what) {
    std::fprintf(stderr, "zorble-pack: warning: %s\n", PrintableName::Of(what).c_str());
}

// Parses options anywhere on the line; "--" ends them. Returns -1 when usable.
int Parse(int argc, char** argv, Args& a) {
    if (argc < 2) return Usage("no command");
    // The command is fixed to the first argument, before any option, because the tests below need
    // it to tell which options apply.
    a.command = argv[1];
    if (a.command == "--help" || a.command == "-h") return Help();
    bool options = true;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // Takes the next argument whatever it looks like, so "--key --store" makes "--store" the
        // key. It fails only at the end of the line. Moving i here keeps the loop from seeing the
        // value again.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        // Only a double dash starts an option: "-" and "-x" are positional. An option of another
        // command, such as --store with list, matches no branch and ends up as an unknown option.
        if (!options || s.size() < 2 || s.compare(0, 2, "--") != 0) {
            a.positional.push_back(s);
        } else if (s == "--") {
            options = false;
        } else if (s == "--help") {
            return Help();
        } else if (s == "--key") {
            if (!value(v)) return Usage("--key needs a value");
            a.key = v;
            // An empty value means no key, just as --no-key does.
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
        } else if (s == "--max-output" && (a.command == "extract" || a.command == "cat")) {
            if (!value(v) || !ParseU64(v, a.maxOutput)) return Usage("--max-output takes a number of bytes");
        } else if (s == "--ext" && a.command == "open") {
            if (!value(v)) return Usage("--ext needs a value");
            a.ext = v;
        } else {
            return Usage("unknown option " + s);
        }
    }
    return -1;
}

bool WriteAll(std::FILE* f, const std::uint8_t* p, std::size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

// Copies an opened entry out in pieces; false when a write fails.
template <typename Sink>
bool CopyOut(ArchiveFile& f, Sink sink) {
    // One buffer of 65,536 bytes serves the whole entry, so memory does not grow with its size. A
    // Read of 0 ends the copy, and a sink that returns false ends it early.
    std::vector<std::uint8_t> buf(kChunk);
    while (std::uint64_t n = f.Read(buf.data(), buf.size())) {
        if (!sink(buf.data(), static_cast<std::size_t>(n))) return false;
    }
    return true;
}

// Prints its own message on failure, so a caller only has to return any result other than kOk.
int OpenArchiveArg(const Args& a, const std::string& path, OpenArchive& archive) {
    ArchiveStatus s = archive.Open(path, a.hasKey ? a.key.c_str() : nullptr, a.key.size());
    if (s == ArchiveStatus::NotFound) return Failed(path, "cannot open");
    if (s != ArchiveStatus::Ok) return Failed(path, StatusText(s));
    return kOk;
}

// True when `path` (existing or not) lies in the folder `folder` or is that folder, by
// their real paths.
bool LiesWithin(const std::string& path, const std::string& folder) {
    char* realFolder = ::realpath(folder.c_str(), nullptr);
    if (!realFolder) return false;  // the folder cannot be read either: said later
    std::string root = realFolder;
    std::free(realFolder);
    // realpath resolves only what exists, and an output file usually does not yet. Then the parent
    // is resolved instead and the last name put back on.
    std::string real;
    if (char* p = ::realpath(path.c_str(), nullptr)) {
        real = p;
        std::free(p);
    } else {
        std::size_t slash = path.rfind('/');
        // "new.dat" has the parent "." and "/new.dat" the parent "/"; cutting at the slash would
        // leave an empty string for the second.
        std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        char* q = ::realpath(parent.c_str(), nullptr);
        if (!q) return false;  // no folder to write into: said later
        real = std::string(q) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
        std::free(q);
    }
    // The root needs its own answer, since adding a slash to it would give "//", which the
    // comparison below would not match.
    if (root == "/") return true;
    // The added slash keeps neighbours apart: for the folder "/src", the path "/src/out" matches
    // but "/src2/out" does not.
    return real == root || real.compare(0, root.size() + 1, root + "/") == 0;
}

// Goes from the cheap refusals to the costly steps: where the output lies, what the folder holds,
// whether the names can be read back, and only then packing, which builds the archive in memory.
// The output's folder is not touched before Begin. Any return between Begin and Commit leaves the
// old output in place, and the destructor of file removes the temporary.
int Create(const Args& a) {
    if (a.positional.size() != 2 || a.positional[1].empty()) return Usage("create takes SRC_DIR OUT_FILE");
    const std::string& src = a.positional[0];
    // An archive written into the tree it packs would replace a file being packed, and each
    // run would pack the last archive into the next.
    if (LiesWithin(a.positional[1], src)) return Failed(a.positional[1], "inside the folder being packed");
    std::vector<WriterFile> files;
    std::vector<std::string> warnings;
    ArchiveStatus s = ArchiveWriter::Collect(src, files, warnings);
    // Handled ahead of the warnings, because printing them could change errno before it is turned
    // into text.
    if (s == ArchiveStatus::NotFound) return Failed(src, (std::string("cannot read the folder: ") + std::strerror(errno)).c_str());
    for (const std::string& w : warnings) Warn(src + "/" + w);
    if (s == ArchiveStatus::TooLarge) return Failed(src, "too large to pack");
    if (s != ArchiveStatus::Ok) return Failed(src, "cannot read the folder");
    WriterOptions o;
    o.version = a.version;
    o.compress = !a.store;
    o.hasKey = a.hasKey;
    o.keyString = a.key;
    o.unscrambled = a.unscrambled;
    o.codePage = a.codePage;
    // Refuse here, naming the file, what the reader could not give back later.
    std::size_t bad = 0;
    // bad is an index into files and means something only when a reason comes back.
    if (const char* why = ArchiveWriter::FirstUnreadable(files, ArchiveWriter::CodePageOf(o), bad)) {
        return Failed(src + "/" + files[bad].path, why);
    }
    std::vector<std::uint8_t> out;
    s = ArchiveWriter::Write(files, o, out);
    if (s == ArchiveStatus::BadArgument) return Failed(src, "a name cannot be stored");
    if (s != ArchiveStatus::Ok) return Failed(a.positional[1], "too large for this version");
    OutputFile file;
    if (const char* why = file.Begin(a.positional[1])) return Failed(a.positional[1], why);
    // Close has to succeed before the read back, as an error in writing may show only there.
    if (!file.WriteAll(out.data(), out.size()) || !file.Close()) return Failed(a.positional[1], "cannot write");
    // Read it back: every file must be listed again before the archive replaces anything.
    OpenArchive back;
    std::size_t listed = 0;
    // Opened with the same key as it was written with. The comma expression counts a file and then
    // returns true to go on; three files collected must give a count of three.
    if (back.Open(file.TempPath(), a.hasKey ? a.key.c_str() : nullptr, a.key.size()) != ArchiveStatus::Ok ||
        back.ForEachFile([&](const std::string&, const ArchiveEntry&) { return ++listed, true; }) !=
            ArchiveStatus::Ok ||
        listed != files.size()) {
        return Failed(a.positional[1], "the archive does not read back");
    }
    if (const char* why = file.Commit()) return Failed(a.positional[1], why);
    return kOk;
}

int List(const Args& a) {
    if (a.positional.size() != 1) return Usage("list takes ARCHIVE");
    OpenArchive archive;
    int r = OpenArchiveArg(a, a.positional[0], archive);
    if (r != kOk) return r;
    // The listing is gathered whole and printed after the walk, so an archive with one bad entry
    // gives an error and not half a list.
    std::string text;
    ArchiveStatus bad = ArchiveStatus::Ok;
    ArchiveStatus s = archive.ForEachFile([&](const std::string& path, const ArchiveEntry& e) {
        std::uint64_t stored = e.compressed ? e.compressedSize : e.size;
        std::uint64_t start = 0;
        // The entry's bytes must lie inside the archive. The addition is checked for overflow, and
        // start is compared with the file size before the subtraction, which would wrap otherwise.
        // In a file of 1000 bytes with start at 900, 100 stored bytes pass and 101 are corrupt.
        if (__builtin_add_overflow(archive.Header().dataStart, e.dataOffset, &start) ||
            start > archive.FileSize() || stored > archive.FileSize() - start) {
            bad = ArchiveStatus::Corrupt;
            return false;
        }
        // Name, size and compressed size, with "-" for an entry stored as it is, so that it
        // differs from one whose compressed size happens to equal its size.
        text += PrintableName::Of(path) + "\t" + std::to_string(e.size) + "\t" +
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
    if (a.positional.size() != 2 || a.positional[1].empty()) {
        return Usage("extract takes ARCHIVE DEST_DIR");
    }
    const std::string& name = a.positional[0];
    const std::string& destName = a.positional[1];
    OpenArchive archive;
    int r = OpenArchiveArg(a, name, archive);
    if (r != kOk) return r;
    ExtractPlan plan;
    std::string what;
    // Comes before dest.Open, which makes the folder: an archive that is refused leaves no new
    // folder behind.
    if (const char* why = plan.Make(archive, name, destName, a.maxOutput, what)) return Failed(what, why);
    Destination dest;
    if (!dest.Open(destName)) return Failed(destName, "cannot make the folder");
    for (const ExtractPlan::File& file : plan.Files()) {
        std::string out = destName + "/" + file.path;
        ArchiveFile f;
        ArchiveStatus s = f.Open(archive, file.entry);
        if (s != ArchiveStatus::Ok) return Failed(name + ": " + file.path, StatusText(s));
        int fd = dest.Begin(file.path);
        if (fd < 0) {
            // errno is still the one Begin left, as nothing else runs between the two. ELOOP and
            // ENOTDIR are what opening gives when a part of the path is a link it may not follow,
            // or is no folder.
            return Failed(out, errno == ELOOP || errno == ENOTDIR ? "a link or a file stands in the way" : "cannot write");
        }
        bool ok = CopyOut(f, [&](const std::uint8_t* p, std::size_t n) { return OutputFile::WriteFd(fd, p, n); });
        // Called whether or not the copy worked, since it takes the descriptor back; ok tells it
        // which of the two happened.
        if (!dest.Finish(fd, ok)) return Failed(out, "cannot write");
    }
    return kOk;
}

int Cat(const Args& a) {
    if (a.positional.size() != 2) return Usage("cat takes ARCHIVE INNER_PATH");
    OpenArchive archive;
    int r = OpenArchiveArg(a, a.positional[0], archive);
    if (r != kOk) return r;
    ArchiveEntry e;
    // From here s carries the state: later steps run only while it is Ok, and one test at the end
    // reports the rest. The size limit is applied before the entry is opened, so an oversized one
    // puts nothing on standard output.
    ArchiveStatus s = archive.Lookup(a.positional[1], e);
    if (s == ArchiveStatus::NotFound) return Failed(a.positional[1], "no such entry");
    if (s == ArchiveStatus::Ok && e.size > a.maxOutput) return Failed(a.positional[1], "expands beyond --max-output");
    ArchiveFile f;
    if (s == ArchiveStatus::Ok) s = f.Open(archive, e);
    if (s != ArchiveStatus::Ok) return Failed(a.positional[1], StatusText(s));
    if (!CopyOut(f, [](const std::uint8_t* p, std::size_t n) { return WriteAll(stdout, p, n); })) {
        return Failed("standard output", "cannot write");
    }
    return kOk;
}

int OpenPaths(const Args& a) {
    if (a.positional.empty()) return Usage("open takes PATH...");
    // This command reads through the handles of ArchiveFileSystem, whose settings are shared by
    // all its calls and not held by an object. The extension and the key must therefore be set
    // before the first Open.
    ArchiveFileSystem::SetExtension(a.ext.c_str());
    ArchiveFileSystem::SetKeyString(a.hasKey ? a.key.c_str() : nullptr);
    std::vector<std::uint8_t> buf(1 << 16);
    for (const std::string& p : a.positional) {
        int h = ArchiveFileSystem::Open(p.c_str());
        if (h == 0) {
            // A handle of 0 means failure. The status is fetched at once, before another call
            // could replace it.
            ArchiveStatus s = ArchiveFileSystem::LastStatus();
            return Failed(p, s == ArchiveStatus::NotFound ? "cannot open" : StatusText(s));
        }
        std::uint64_t n;
        while ((n = ArchiveFileSystem::Read(h, buf.data(), buf.size())) > 0) {
            // The contents of all the paths go out one after another with nothing between them. A
            // failed write still closes the handle before returning.
            if (!WriteAll(stdout, buf.data(), n)) {
                ArchiveFileSystem::Close(h);
                return Failed("standard output", "cannot write");
            }
        }
        ArchiveFileSystem::Close(h);
    }
    return kOk;
}

int Run(int argc, char** argv) {
    Args a;
    int r = Parse(argc, argv, a);
    // Zero or more is a final exit code: 0 after the help, 2 after a usage error.
    if (r >= 0) return r;
    if (a.command == "create") r = Create(a);
    else if (a.command == "list") r = List(a);
    else if (a.command == "extract") r = Extract(a);
    else if (a.command == "cat") r = Cat(a);
    else if (a.command == "open") r = OpenPaths(a);
    else return Usage("unknown command " + a.command);
    // Standard output is buffered, so a full disk may show only at this flush. An earlier failure
    // keeps its own code and gets no second message.
    if (std::fflush(stdout) != 0 && r == kOk) return Failed("standard output", "cannot write");
    return r;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    plat::win::Utf8Arguments(argc, argv);
#endif
    // The one place where running out of memory ends the tool: a message, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // A fixed text, because Failed builds strings and would need memory itself.
        std::fputs("zorble-pack: out of memory\n", stderr);
        return kFailed;
    }
}

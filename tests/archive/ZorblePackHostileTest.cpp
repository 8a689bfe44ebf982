// zorble-pack against hostile archives, sources and destinations: each case checks the exit
// status, the message, that nothing outside the scratch tree's "in" side changed, and runs
// under a 512 MB address-space ceiling so that running out of memory is an exit 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ArchiveFixture.h"
#include "archive/ArchiveHeader.h"
#include "archive/Bytes.h"

using fixture::Bytes;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer reserves terabytes of address space
#else
constexpr bool kSanitized = false;
#endif
constexpr const char* kCeilingKb = "524288";
constexpr std::uint64_t kEntrySize = 64;  // version 6
constexpr std::uint64_t kRecordSize = 32;

// A scratch tree: "outside/" is the sentinel that no case may touch.
struct Scratch {
    fixture::TempDir dir;

    void Put(const std::string& rel, const std::string& text) const { fixture::WriteFile(dir / rel, fixture::Text(text)); }
    void Link(const std::string& target, const std::string& rel) const {
        ASSERT_EQ(::symlink(target.c_str(), (dir / rel).c_str()), 0) << rel;
    }
    std::string Read(const std::string& rel) const {
        Bytes b = fixture::ReadFile(dir / rel);
        return std::string(b.begin(), b.end());
    }
    bool Exists(const std::string& rel) const {
        struct stat st;
        return ::lstat((dir / rel).c_str(), &st) == 0;
    }
    // An unscrambled version 6 archive, its table open to `patch` (offsets into the bytes).
    void Pack(const std::string& rel, const std::vector<arc::WriterFile>& files,
              const std::function<void(Bytes&, const arc::ArchiveHeader&)>& patch = nullptr) const {
        arc::WriterOptions o = fixture::Options(6, true);
        o.unscrambled = true;
        Bytes b = fixture::Pack(files, o);
        if (patch) patch(b, arc::ArchiveHeader::Parse(b.data(), 6));
        fixture::WriteFile(dir / rel, b);
    }
    // Every path, kind, link target and content under "outside".
    std::string Sentinel() const {
        std::string s;
        std::vector<fs::path> all;
        for (auto& e : fs::recursive_directory_iterator(dir / "outside")) all.push_back(e.path());
        std::sort(all.begin(), all.end());
        for (const fs::path& p : all) {
            s += p.string() + "|";
            if (fs::is_symlink(fs::symlink_status(p))) s += "->" + fs::read_symlink(p).string();
            else if (fs::is_regular_file(p)) s += Read(fs::relative(p, dir.Path()).string());
            s += "\n";
        }
        return s;
    }
};

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// Rewrites one name of the same length in the table (unscrambled, UTF-8): "b" to "a" and so.
void Rename(Bytes& b, const arc::ArchiveHeader& h, const std::string& from, const std::string& to) {
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    auto sum = [](const std::string& s) {
        unsigned n = 0;
        for (unsigned char c : s) n += c;
        return n;
    };
    std::uint8_t* t = b.data() + h.tableOffset;
    for (std::uint64_t at = 0; at + 4 + 4 + from.size() < h.fileTableOffset; at += 4) {
        std::uint8_t* name = t + at + 4 + arc::LoadU16(t + at) * 4;
        if (arc::LoadU16(t + at) != (from.size() + 3) / 4 || arc::LoadU16(t + at + 2) != sum(upper(from)) ||
            std::memcmp(name, from.data(), from.size() + 1) != 0) {
            continue;
        }
        t[at + 2] = static_cast<std::uint8_t>(sum(upper(to)));
        t[at + 3] = static_cast<std::uint8_t>(sum(upper(to)) >> 8);
        std::memcpy(t + at + 4, upper(to).data(), to.size());
        std::memcpy(name, to.data(), to.size());
        return;
    }
    ADD_FAILURE() << "no name " << from;
}

// Where the data of the file entry `index` (in table order) begin.
std::uint64_t DataOf(const Bytes& b, const arc::ArchiveHeader& h, int index) {
    return h.dataStart + arc::LoadU64(b.data() + h.tableOffset + h.fileTableOffset + index * kEntrySize + 40);
}

struct Case {
    const char* what;
    std::function<void(const Scratch&)> setup;
    const char* args;
    int rc;
    const char* says;  // in the message, or on standard output for a success
    std::function<void(const Scratch&, const std::string& out)> check = nullptr;
    bool needsCeiling = false;  // meaningless without the ceiling
};

}  // namespace

TEST(ZorblePackHostile, NeverOutsideNeverUnboundedNeverAHang) {
    const std::vector<arc::WriterFile> two = {{"victim.txt", fixture::Text("packed victim"), 0},
                                              {"sub/planted.txt", fixture::Text("planted"), 0}};
    const Case cases[] = {
        {"links standing in the destination are replaced or refused, never followed",
         [&](const Scratch& s) {
             s.Pack("a.dat", two);
             s.Put("dest/keep", "");
             s.Link("../outside/victim.txt", "dest/victim.txt");
             s.Link("../outside", "dest/sub");
         },
         "extract a.dat dest", 1, "dest/sub/planted.txt: a link or a file stands in the way",
         [](const Scratch& s, const std::string&) {
             EXPECT_EQ(s.Read("dest/victim.txt"), "packed victim");
             EXPECT_FALSE(s.Exists("outside/planted.txt"));
         }},
        {"a dangling link in the destination creates nothing where it points",
         [&](const Scratch& s) {
             s.Pack("a.dat", {two[0]});
             s.Put("dest/keep", "");
             s.Link("../outside/new.txt", "dest/victim.txt");
         },
         "extract a.dat dest", 0, "",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("outside/new.txt")); }},
        {"an empty destination is unusable", [&](const Scratch& s) { s.Pack("a.dat", two); },
         "extract a.dat ''", 2, "extract takes"},
        {"a corrupt second stream writes nothing",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"a.txt", fixture::Sample(5000, 1, false), 0}, {"b.txt", fixture::Sample(5000, 2, false), 0}},
                    [](Bytes& b, const arc::ArchiveHeader& h) { b[DataOf(b, h, 2)] ^= 1; });
         },
         "extract a.dat dest", 1, "b.txt: corrupt",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest")); }},
        {"a file and a folder of one name write nothing",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"a/x.txt", fixture::Text("x"), 0}, {"b", fixture::Text("b"), 0}},
                    [](Bytes& b, const arc::ArchiveHeader& h) { Rename(b, h, "b", "a"); });
         },
         "extract a.dat dest", 1, "a file and a folder of one name",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest")); }},
        {"of duplicate names extract keeps the one lookup finds",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"d.txt", fixture::Text("first"), 0}, {"e.txt", fixture::Text("second"), 0}},
                    [](Bytes& b, const arc::ArchiveHeader& h) { Rename(b, h, "e.txt", "D.TXT"); });
         },
         "extract a.dat dest && cat dest/*", 0, "first",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest/D.TXT")); }},
        {"folders sharing their entries are corrupt, not listed over and over",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"a/x.txt", fixture::Text("x"), 0}, {"b/y.txt", fixture::Text("y"), 0}},
                    [](Bytes& b, const arc::ArchiveHeader& h) {
                        std::uint8_t* rec = b.data() + h.tableOffset + h.directoryTableOffset;
                        std::memcpy(rec + 2 * kRecordSize + 24, rec + kRecordSize + 24, 8);
                    });
         },
         "list a.dat", 1, "a.dat: corrupt"},
        {"a folder chain too deep is corrupt",
         [&](const Scratch& s) {
             std::string deep;
             for (int i = 0; i < 300; ++i) deep += "d/";
             s.Pack("a.dat", {{deep + "f", fixture::Text("f"), 0}});
         },
         "list a.dat", 1, "a.dat: corrupt"},
        {"a table claiming more than --max-output writes nothing",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"a.bin", Zeros(600000), 0}, {"b.bin", Zeros(600000), 0}});
         },
         "extract --max-output 1000000 a.dat dest", 1, "expands beyond --max-output",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest")); }},
        {"cat checks --max-output before decoding",
         [&](const Scratch& s) { s.Pack("a.dat", {{"a.bin", Zeros(600000), 0}}); },
         "cat --max-output 599999 a.dat a.bin", 1, "expands beyond --max-output"},
        {"list escapes control characters",
         [&](const Scratch& s) { s.Pack("a.dat", {{"a\tb\nc\x1b[2J\x7f.txt", fixture::Text("x"), 0}}); },
         "list a.dat", 0, "a\\tb\\nc\\x1B[2J\\x7F.txt\t1\t-\n"},
        {"create names a file the archive could not give back",
         [&](const Scratch& s) { s.Put("src/we\\ird.txt", "x"); }, "create src out.dat", 1,
         "src/we\\ird.txt: a name the archive cannot hold",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("out.dat")); }},
        {"create refuses two names apart only in letter case: lookup would find one",
         [&](const Scratch& s) {
             s.Put("src/Dir/a.txt", "a");
             s.Put("src/dir/b.txt", "b");
         },
         "create src out.dat", 1, "src/dir/b.txt: differs from another name only in letter case"},
        {"create follows no link and takes a dangling one for a warning",
         [&](const Scratch& s) {
             s.Put("src/a.txt", "a");
             s.Link("../outside/victim.txt", "src/out.txt");
             s.Link("../outside", "src/sub");
             s.Link("nowhere", "src/dangling");
         },
         "create src out.dat && zorble-pack list out.dat", 0, "a.txt\t1\t-\n",
         [](const Scratch& s, const std::string& out) {
             EXPECT_EQ(out, "a.txt\t1\t-\n");
             EXPECT_EQ(s.Read("err.txt"), "zorble-pack: warning: src/dangling: a symbolic link, not followed\n"
                                          "zorble-pack: warning: src/out.txt: a symbolic link, not followed\n"
                                          "zorble-pack: warning: src/sub: a symbolic link, not followed\n");
         }},
        {"create never writes through a link nor over a special file",
         [&](const Scratch& s) {
             s.Put("src/a.txt", "a");
             s.Link("outside/victim.txt", "out.dat");
         },
         "create src out.dat", 1, "out.dat: exists and is not a regular file"},
        {"create leaves a FIFO in the output's place",
         [&](const Scratch& s) {
             s.Put("src/a.txt", "a");
             ASSERT_EQ(::mkfifo((s.dir / "out.dat").c_str(), 0600), 0);
         },
         "create src out.dat", 1, "out.dat: exists and is not a regular file"},
        {"a FIFO is no archive and is never waited on",
         [&](const Scratch& s) { ASSERT_EQ(::mkfifo((s.dir / "a.dat").c_str(), 0600), 0); },
         "list a.dat", 1, "a.dat: not an archive"},
        {"a FIFO is no file for open",
         [&](const Scratch& s) {
             s.Put("data/x", "");
             ASSERT_EQ(::mkfifo((s.dir / "data/f.png").c_str(), 0600), 0);
         },
         "open data/f.png", 1, "data/f.png"},
        {"a file too large to hold is out of memory, not an abort",
         [&](const Scratch& s) {
             s.Put("src/big.bin", "");
             ASSERT_EQ(::truncate((s.dir / "src/big.bin").c_str(), std::int64_t{1} << 30), 0);
         },
         "create src out.dat", 1, "out of memory", nullptr, true},
        {"a source beyond what create holds is refused before reading",
         [&](const Scratch& s) {
             s.Put("src/big.bin", "");
             ASSERT_EQ(::truncate((s.dir / "src/big.bin").c_str(), std::int64_t{64} << 30), 0);
         },
         "create src out.dat", 1, "src: too large to pack"},
    };
    for (const Case& c : cases) {
        if (c.needsCeiling && kSanitized) continue;
        SCOPED_TRACE(c.what);
        Scratch s;
        s.Put("outside/victim.txt", "victim");
        s.Put("outside/deep/file.txt", "deep");
        c.setup(s);
        const std::string before = s.Sentinel();
        std::string ceiling = kSanitized ? "" : std::string("ulimit -v ") + kCeilingKb + "; ";
        std::string out;
        int rc = fixture::Run("cd '" + s.dir.Path() + "' && " + ceiling + "PATH='" +
                                  fs::path(ZORBLE_PACK_PATH).parent_path().string() + "':$PATH; { timeout 60 zorble-pack " +
                                  c.args + "; } 2>err.txt",
                              &out);
        std::string err = s.Read("err.txt");
        EXPECT_EQ(rc, c.rc) << err;
        if (c.rc == 0) EXPECT_NE(out.find(c.says), std::string::npos) << out;
        else EXPECT_NE(err.find(c.says), std::string::npos) << err;
        if (c.rc != 0) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        EXPECT_EQ(s.Sentinel(), before);
        if (c.check) c.check(s, out);
    }
}

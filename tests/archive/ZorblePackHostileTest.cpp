// zorble-pack against hostile archives, sources and destinations: each case checks the exit
// status, the message, that nothing outside the scratch tree's "in" side changed, and runs
// under a 512 MB address-space ceiling so that running out of memory is an exit 1.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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
// Text because it is pasted into the shell command; ulimit -v counts in units of 1024 bytes, so
// 524288 is 512 MB.
constexpr const char* kCeilingKb = "524288";
// The stride of the file table, which DataOf steps through. It holds for version 6, the one Pack
// writes, and has to change with it.
constexpr std::uint64_t kEntrySize = 64;  // version 6
// The stride of the directory table, for patches that edit a folder's record.
constexpr std::uint64_t kRecordSize = 32;

// A scratch tree: "outside/" is the sentinel that no case may touch.
struct Scratch {
    // Relative paths given to the helpers start here, and the command under test runs with this as
    // its working directory.
    fixture::TempDir dir;

    void Put(const std::string& rel, const std::string& text) const { fixture::WriteFile(dir / rel, fixture::Text(text)); }
    // The target is stored as written and resolved from the link's own folder, so a link in dest/
    // needs "../outside" and one at the top needs "outside".
    void Link(const std::string& target, const std::string& rel) const {
        ASSERT_EQ(::symlink(target.c_str(), (dir / rel).c_str()), 0) << rel;
    }
    std::string Read(const std::string& rel) const {
        Bytes b = fixture::ReadFile(dir / rel);
        return std::string(b.begin(), b.end());
    }
    bool Exists(const std::string& rel) const {
        struct stat st;
        // lstat does not follow a final link, so a dangling link left behind still counts as
        // existing.
        return ::lstat((dir / rel).c_str(), &st) == 0;
    }
    // An unscrambled version 6 archive, its table open to `patch` (offsets into the bytes).
    void Pack(const std::string& rel, const std::vector<arc::WriterFile>& files,
              const std::function<void(Bytes&, const arc::ArchiveHeader&)>& patch = nullptr) const {
        // Unscrambled, so that a patch can find and edit table fields as plain bytes.
        arc::WriterOptions o = fixture::Options(6, true);
        o.unscrambled = true;
        Bytes b = fixture::Pack(files, o);
        // The header is parsed before the patch and its offsets describe these bytes, so a patch
        // must edit in place and not change the size.
        if (patch) patch(b, arc::ArchiveHeader::Parse(b.data(), 6));
        fixture::WriteFile(dir / rel, b);
    }
    // Every path, kind, link target and content under "outside".
    std::string Sentinel() const {
        std::string s;
        std::vector<fs::path> all;
        // The iterator does not descend into linked folders by default, so a link back up the tree
        // cannot send it round in circles.
        for (auto& e : fs::recursive_directory_iterator(dir / "outside")) all.push_back(e.path());
        // Directory order is unspecified; without sorting, two snapshots of an unchanged tree
        // could differ.
        std::sort(all.begin(), all.end());
        for (const fs::path& p : all) {
            s += p.string() + "|";
            // Links are tested first because is_regular_file follows them and would record the
            // target's content in place of the link.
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
    // toupper is undefined for negative values, hence the cast for bytes above 0x7F.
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
    // Names lie between the table's start and the file table. A record is a count of four-byte
    // units, a byte sum, the upper-case name padded to those units and the name as given. Its
    // parts are padded, so steps of 4 meet each record's start.
    for (std::uint64_t at = 0; at + 4 + 4 + from.size() < h.fileTableOffset; at += 4) {
        // For "e.txt" the count is 2, so the name as given begins 4 + 8 = 12 bytes into the
        // record. The pointer is not read until the count and sum below have matched.
        std::uint8_t* name = t + at + 4 + arc::LoadU16(t + at) * 4;
        if (arc::LoadU16(t + at) != (from.size() + 3) / 4 || arc::LoadU16(t + at + 2) != sum(upper(from)) ||
            std::memcmp(name, from.data(), from.size() + 1) != 0) {
            continue;
        }
        // The stored sum is that of the upper-case name, low byte first, and has to follow the
        // rename. "D.TXT" sums to 370, or 0x172, stored as 0x72 and 0x01.
        t[at + 2] = static_cast<std::uint8_t>(sum(upper(to)));
        t[at + 3] = static_cast<std::uint8_t>(sum(upper(to)) >> 8);
        // Both spellings are overwritten while the unit count and terminator stay, which is why
        // the new name must be as long as the old.
        std::memcpy(t + at + 4, upper(to).data(), to.size());
        std::memcpy(name, to.data(), to.size());
        return;
    }
    // This records a failure but does not stop the case, which goes on with the unpatched archive.
    ADD_FAILURE() << "no name " << from;
}

// Where the data of the file entry `index` (in table order) begin.
std::uint64_t DataOf(const Bytes& b, const arc::ArchiveHeader& h, int index) {
    // Offset 40 of an entry holds the data's place relative to dataStart. Entry 0 is not a packed
    // file: with two files at the top level, the cases use 1 and 2.
    return h.dataStart + arc::LoadU64(b.data() + h.tableOffset + h.fileTableOffset + index * kEntrySize + 40);
}

struct Case {
    const char* what;
    // Runs after the "outside" files are made and before they are recorded, so what it adds there
    // belongs to the expected state.
    std::function<void(const Scratch&)> setup;
    // Pasted into the shell line unquoted, so a case may use quotes, wildcards or a second command
    // after &&.
    const char* args;
    int rc;
    const char* says;  // in the message, or on standard output for a success
    std::function<void(const Scratch&, const std::string& out)> check = nullptr;
    bool needsCeiling = false;  // meaningless without the ceiling
    // Goes directly before "timeout", inside the braces, so a variable set here without a
    // semicolon reaches the first command alone.
    std::string before = "";    // shell words before the command: limits, another user
};

// Runs as a user who cannot read what its mode forbids (root reads everything), from a copy
// of the tool in the scratch tree, which that user can reach.
std::string AsUnprivileged() {
    // For a user other than root the modes already apply and nothing is added. Otherwise the ids
    // change and the extra groups are dropped, so none of them can grant access. A command after
    // && still runs as the original user.
    return ::geteuid() == 0 ? "PATH=\"$PWD/bin:$PATH\" setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// Every name directly in a folder of the scratch tree, in order.
std::string Names(const Scratch& s, const std::string& rel) {
    std::vector<std::string> names;
    // The iterator reports names starting with a dot as well, so a leftover temporary file cannot
    // hide from the cases that compare this list.
    for (auto& e : fs::directory_iterator(s.dir / rel)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

}  // namespace

TEST(ZorblePackHostile, NeverOutsideNeverUnboundedNeverAHang) {
    // The cases capture this by reference, so it has to outlive the table. The first name is also
    // that of a file in "outside", so a write through a link would change the recorded content.
    const std::vector<arc::WriterFile> two = {{"victim.txt", fixture::Text("packed victim"), 0},
                                              {"sub/planted.txt", fixture::Text("planted"), 0}};
    const Case cases[] = {
        {"links standing in the destination are replaced or refused, never followed",
         [&](const Scratch& s) {
             s.Pack("a.dat", two);
             // The file is there to bring dest into being before links are put into it.
             s.Put("dest/keep", "");
             s.Link("../outside/victim.txt", "dest/victim.txt");
             s.Link("../outside", "dest/sub");
         },
         "extract a.dat dest", 1, "dest/sub/planted.txt: a link or a file stands in the way",
         [](const Scratch& s, const std::string&) {
             // Together with the unchanged "outside" this shows that the link itself was replaced:
             // writing through it would give the same text here but alter the target.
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
             // Only the second file is damaged. That dest is missing afterwards shows that every
             // stream is checked before the first file is written.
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
             // Both names have the upper-case form D.TXT, so a lookup of either matches two
             // entries and the one stored first wins. The renamed spelling must not appear as a
             // second file.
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
                        // Record 0 is the root, 1 is "a" and 2 is "b". Copying the last eight
                        // bytes of record 1 over those of record 2 points "b" at the entries of
                        // "a", so that two folders claim the same children.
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
             // Each file is below the limit of 1000000 and the two together claim 1200000, so the
             // sum has to be tested and not just the single sizes.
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
             // The file names differ; it is the folders Dir and dir that collide, so the
             // comparison must cover each part of a path.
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
             // The list must match in full, since a search for the line would still pass with
             // linked files packed beside it.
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
             // Opening a FIFO for writing waits for a reader. A tool that did so would be ended by
             // timeout with status 124 and fail the check for 1.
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
             // truncate extends the empty file without writing data, so a 1 GB source needs next
             // to no disk space and still cannot fit under the ceiling.
             ASSERT_EQ(::truncate((s.dir / "src/big.bin").c_str(), std::int64_t{1} << 30), 0);
         },
         "create src out.dat", 1, "out of memory", nullptr, true},
        {"a source beyond what create holds is refused before reading",
         [&](const Scratch& s) {
             s.Put("src/big.bin", "");
             // 64 GB, again without data. The refusal rests on the reported size, so this case
             // needs no ceiling and runs in sanitized builds too.
             ASSERT_EQ(::truncate((s.dir / "src/big.bin").c_str(), std::int64_t{64} << 30), 0);
         },
         "create src out.dat", 1, "src: too large to pack"},
        {"a write that fails leaves the file that was there, and no temporary",
         [&](const Scratch& s) {
             // The shell's file size limit lies below 600000 bytes, so the write fails midway.
             // Ignoring XFSZ turns the signal that would kill the tool into a write error it can
             // report. The archive is written by the test itself, outside the limit.
             s.Pack("a.dat", {{"big.bin", fixture::Sample(600000, 3, true), 0}});
             s.Put("dest/big.bin", std::string(100000, 'o'));
         },
         "extract a.dat dest", 1, "dest/big.bin: cannot write",
         [](const Scratch& s, const std::string&) {
             EXPECT_EQ(Names(s, "dest"), "big.bin ");
             // Compared inside EXPECT_TRUE so that a failure does not print 100000 characters.
             EXPECT_TRUE(s.Read("dest/big.bin") == std::string(100000, 'o')) << "big.bin is not what was there";
         },
         false, "trap '' XFSZ; ulimit -f 256; "},
        {"a write that fails leaves no part of a new file",
         [&](const Scratch& s) {
             s.Pack("a.dat", {{"sub/new.bin", fixture::Sample(600000, 4, true), 0}});
             s.Put("dest/keep", "");
         },
         "extract a.dat dest", 1, "dest/sub/new.bin: cannot write",
         [](const Scratch& s, const std::string&) { EXPECT_EQ(Names(s, "dest/sub"), ""); },
         false, "trap '' XFSZ; ulimit -f 256; "},
        {"create skips devices, sockets and FIFOs unopened, each named",
         [&](const Scratch& s) {
             s.Put("src/a.txt", "a");
             ASSERT_EQ(::mkfifo((s.dir / "src/f\x1b[2J").c_str(), 0600), 0);
             ::mknod((s.dir / "src/dev").c_str(), S_IFCHR | 0600, ::makedev(240, 0));  // no driver
             int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::string path = s.dir / "src/sock";
             // A socket address holds a short path only, so a long temporary folder fails here
             // instead of overrunning the field. The zeroed address supplies the terminator.
             ASSERT_LT(path.size(), sizeof addr.sun_path);
             std::memcpy(addr.sun_path, path.c_str(), path.size());
             // Binding is what creates the socket's file, and it stays after the descriptor is
             // closed.
             ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(sock);
         },
         "create src out.dat && zorble-pack list out.dat", 0, "a.txt\t1\t-\n",
         [](const Scratch& s, const std::string& out) {
             EXPECT_EQ(out, "a.txt\t1\t-\n");
             // Warnings come in name order, dev before f before sock, and the first is expected
             // only where the node could be made.
             std::string dev = s.Exists("src/dev") ? "zorble-pack: warning: src/dev: not a regular file, skipped\n" : "";
             EXPECT_EQ(s.Read("err.txt"), dev + "zorble-pack: warning: src/f\\x1B[2J: not a regular file, skipped\n"
                                                "zorble-pack: warning: src/sock: not a regular file, skipped\n");
         }},
        {"create names an unreadable file or folder with the reason and packs the rest",
         [&](const Scratch& s) {
             s.Put("src/a.txt", "a");
             s.Put("src/locked.txt", "secret");
             s.Put("src/shut/b.txt", "b");
             // Modes are taken away after the contents are in place; an ordinary user could not
             // put b.txt into a folder already shut.
             ASSERT_EQ(::chmod((s.dir / "src/locked.txt").c_str(), 0), 0);
             ASSERT_EQ(::chmod((s.dir / "src/shut").c_str(), 0), 0);
             // The other user must be able to enter the scratch tree and create out.dat in it.
             ASSERT_EQ(::chmod(s.dir.Path().c_str(), 0777), 0);
             fs::create_directory(s.dir / "bin");
             fs::copy_file(ZORBLE_PACK_PATH, s.dir / "bin/zorble-pack");
         },
         "create src out.dat && zorble-pack list out.dat", 0, "a.txt\t1\t-\n",
         [](const Scratch& s, const std::string& out) {
             EXPECT_EQ(out, "a.txt\t1\t-\n");
             // The folder gets a single warning and b.txt none, because a folder that cannot be
             // read does not reveal its names.
             EXPECT_EQ(s.Read("err.txt"), "zorble-pack: warning: src/locked.txt: cannot read: Permission denied\n"
                                          "zorble-pack: warning: src/shut: cannot read: Permission denied\n");
             ::chmod((s.dir / "src/shut").c_str(), 0700);
         },
         false, AsUnprivileged()},
        {"a name longer than the destination takes writes nothing",
         [&](const Scratch& s) {
             // 300 bytes is beyond the 255 that common Linux file systems allow in one name. The
             // valid a.txt before it must not be written either.
             s.Pack("a.dat", {{"a.txt", fixture::Text("a"), 0}, {std::string(300, 'n'), fixture::Text("n"), 0}});
         },
         "extract a.dat dest", 1, "nnn: a name longer than the destination's file system takes",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest")); }},
        {"a path longer than the destination takes writes nothing",
         [&](const Scratch& s) {
             std::string deep;
             // Twenty parts of 201 bytes and a name of 74 make 4094, just inside Linux's path
             // limit of 4096 with its terminator; "dest/" in front takes it over. Each part stays
             // below 255, so the limit on single names is not what refuses it.
             for (int i = 0; i < 20; ++i) deep += std::string(200, 'd') + "/";
             s.Pack("a.dat", {{"a.txt", fixture::Text("a"), 0}, {deep + std::string(74, 'f'), fixture::Text("f"), 0}});
         },
         "extract a.dat dest", 1, "fff: a path longer than the destination's file system takes",
         [](const Scratch& s, const std::string&) { EXPECT_FALSE(s.Exists("dest")); }},
        {"extract's messages escape control characters as list does",
         [&](const Scratch& s) {
             // The damage further down is there to provoke a message that carries this name, whose
             // raw bytes would otherwise steer the terminal.
             s.Pack("a.dat", {{"a\x1b]0;title\x07\x1b[2J.txt", fixture::Sample(5000, 1, false), 0}},
                    [](Bytes& b, const arc::ArchiveHeader& h) { b[DataOf(b, h, 1)] ^= 1; });
         },
         "extract a.dat dest", 1, "a.dat: a\\x1B]0;title\\x07\\x1B[2J.txt: corrupt\n"},
        {"--help prints the usage", [](const Scratch&) {}, "--help", 0, "zorble-pack extract"},
        {"create refuses an output inside its own source",
         [&](const Scratch& s) { s.Put("src/notes.txt", "notes"); }, "create src src/notes.txt", 1,
         "src/notes.txt: inside the folder being packed",
         [](const Scratch& s, const std::string&) { EXPECT_EQ(s.Read("src/notes.txt"), "notes"); }},
        {"create refuses a new output inside its source, reached through a link",
         [&](const Scratch& s) {
             s.Put("src/notes.txt", "notes");
             // The output path does not begin with "src", so comparing text is not enough: its
             // folder has to be resolved through the link, though new.dat does not exist yet.
             s.Link("src", "lnk");
         },
         "create src lnk/new.dat", 1, "lnk/new.dat: inside the folder being packed",
         [](const Scratch& s, const std::string&) { EXPECT_EQ(Names(s, "src"), "notes.txt "); }},
    };
    for (const Case& c : cases) {
        if (c.needsCeiling && kSanitized) continue;
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, so no archive, link or mode carries over to the next.
        Scratch s;
        s.Put("outside/victim.txt", "victim");
        s.Put("outside/deep/file.txt", "deep");
        c.setup(s);
        // Taken after setup, so the comparison below measures what the command did and not what
        // the case prepared.
        const std::string before = s.Sentinel();
        std::string ceiling = kSanitized ? "" : std::string("ulimit -v ") + kCeilingKb + "; ";
        std::string out;
        // The limit is set in the shell and inherited by the tool. The braces send the messages of
        // every command in args to err.txt, and timeout turns a hang into status 124, which no
        // case expects.
        int rc = fixture::Run("cd '" + s.dir.Path() + "' && " + ceiling + "PATH='" +
                                  fs::path(ZORBLE_PACK_PATH).parent_path().string() + "':$PATH; { " + c.before + "timeout 60 zorble-pack " +
                                  c.args + "; } 2>err.txt",
                              &out);
        std::string err = s.Read("err.txt");
        EXPECT_EQ(rc, c.rc) << err;
        if (c.rc == 0) EXPECT_NE(out.find(c.says), std::string::npos) << out;
        else EXPECT_NE(err.find(c.says), std::string::npos) << err;
        if (c.rc != 0) {
            // A failed run must explain itself in exactly one line. Successful runs are left out
            // because they may print several warnings.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        EXPECT_EQ(s.Sentinel(), before);
        if (c.check) c.check(s, out);
    }
}

// Names of one length and one byte sum (here permutations of one word) share a lookup key:
// checking an archive before extracting must stay linear in them, four times the entries
// taking well under sixteen times the time. The time is the processor time zorble-pack spends,
// which other work sharing the machine does not stretch as it does the wall clock.
TEST(ZorblePackHostile, NamesSharingALookupKeyAreCheckedInLinearTime) {
    Scratch s;
    auto pack = [&](const std::string& rel, std::size_t n) {
        std::vector<arc::WriterFile> files;
        std::string name = "abcdefghi";
        // Nine different letters have 362880 orders, so even 80000 names stay distinct while their
        // length and byte sum are the same.
        for (std::size_t i = 0; i < n; ++i, std::next_permutation(name.begin(), name.end())) {
            files.push_back({name, {}, 0});
        }
        // A corrupt last stream: the run fails after the whole check, having written nothing.
        files.push_back({"zz.bin", fixture::Sample(5000, 1, false), 0});
        // Entry 0 and the n permuted names come first, which puts zz.bin at n + 1.
        s.Pack(rel, files, [n](Bytes& b, const arc::ArchiveHeader& h) { b[DataOf(b, h, static_cast<int>(n) + 1)] ^= 1; });
    };
    const std::size_t entries = 20000;
    pack("small.dat", entries);
    pack("large.dat", 4 * entries);
    auto childrenSeconds = [] {
        // The system keeps a running total over children that have ended and been waited for, so
        // one run's cost is the difference between two readings.
        rusage r{};
        ::getrusage(RUSAGE_CHILDREN, &r);
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    auto fastest = [&](const std::string& archive) {
        double best = 1e9;
        // The least of three runs is the one least disturbed by caches and other load. Each run
        // fails before writing, so the next one repeats the same work.
        for (int i = 0; i < 3; ++i) {
            const double start = childrenSeconds();
            int rc = fixture::Run("cd '" + s.dir.Path() + "' && timeout 120 '" ZORBLE_PACK_PATH "' extract " + archive +
                                  " dest 2>/dev/null");
            best = std::min(best, childrenSeconds() - start);
            // A run ended by timeout gives 124, so a check that grew far too slow fails here as
            // well.
            EXPECT_EQ(rc, 1);
        }
        return best;
    };
    const double small = fastest("small.dat"), large = fastest("large.dat");
    // Four times the entries take about 4 times as long if the work is linear and about 16 times
    // if it is quadratic. A bound of 8 leaves a factor of two for noise on either side.
    EXPECT_LT(large, 8 * small) << small << " s, then " << large << " s";
    EXPECT_FALSE(s.Exists("dest"));
}

/*
 * Tests reading archives directly through OpenArchive and ArchiveFile, below the file layer.
 * Archives come from the fixture's writer, and ReadEntry takes a path through Lookup, Open and
 * Read. The parameterised tests repeat the basics for versions 0 to 6. The others cover name
 * matching, scrambling keys, files that are no archives and code pages. Damaged supplies an
 * unscrambled archive whose fields can be overwritten, to check that corruption is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ArchiveFixture.h"
#include "archive/ArchiveFile.h"
#include "archive/ArchiveKey.h"
#include "archive/Bytes.h"
#include "archive/OpenArchive.h"

using arc::ArchiveEntry;
using arc::ArchiveFile;
using arc::ArchiveStatus;
using arc::OpenArchive;
using arc::WriterFile;
using fixture::Bytes;

namespace {

// Eight bytes long, which is the literal 8 passed beside it to Open; changing the key means
// changing those too.
const char* kKey = "Quenbric";

// Tests rely on this list's make-up. The two files of words, 5000 and 20000 bytes, are the ones
// that shrink when packed; the noisy, tiny and empty ones do not. Entries 0 and 2 are used by
// index, and the root has four entries (three folders and readme.txt), which the damage code
// counts on.
std::vector<WriterFile> GameLikeFiles() {
    return {
        {"Image/back_01.png", fixture::Sample(5000, 1, false), 0},
        {"Image/fall_log.png", fixture::Sample(3000, 2, true), 0},
        {"SE/Game/bosu05.wav", fixture::Sample(20000, 3, false), 0},
        {"SE/Menu/ok.wav", {}, 0},
        {"BGM/001.mp3", fixture::Sample(777, 4, true), 0},
        {"readme.txt", fixture::Text("zorble"), 0},
    };
}

// Returns the status of the first step that fails. A read that stops early shows up as Corrupt.
ArchiveStatus ReadEntry(const OpenArchive& a, const std::string& path, Bytes& out) {
    ArchiveEntry e;
    ArchiveStatus s = a.Lookup(path, e);
    if (s != ArchiveStatus::Ok) return s;
    ArchiveFile f;
    s = f.Open(a, e);
    if (s != ArchiveStatus::Ok) return s;
    // Reads of 13 bytes start at offsets 0, 13, 26 and so on, which are 0, 1, 2 within a 12-byte
    // group. The last call asks for 0 bytes and ends the loop, so an empty file succeeds without
    // reading anything.
    out.assign(f.Size(), 0);
    // Odd-sized reads cross the key's 12-byte groups at every alignment.
    std::uint64_t done = 0;
    while (std::uint64_t n = f.Read(out.data() + done, std::min<std::uint64_t>(13, out.size() - done))) done += n;
    return done == out.size() ? ArchiveStatus::Ok : ArchiveStatus::Corrupt;
}

class EveryVersion : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(EveryVersion, WrittenFilesReadBackPlainAndCompressed) {
    const int version = GetParam();
    fixture::TempDir dir;
    for (bool compress : {false, true}) {
        // Unscrambled archives are opened with the same kKey as the scrambled ones, so the reader
        // has to find out by itself which kind it has.
        for (bool unscrambled : {false, true}) {
            auto o = fixture::Options(version, compress);
            o.unscrambled = unscrambled;
            fixture::PackTo(dir / "a.dat", GameLikeFiles(), o);
            OpenArchive a;
            ASSERT_EQ(a.Open(dir / "a.dat", kKey, 8), ArchiveStatus::Ok);
            EXPECT_EQ(a.Header().version, version);
            int compressed = 0;
            for (const WriterFile& f : GameLikeFiles()) {
                Bytes got;
                ASSERT_EQ(ReadEntry(a, f.path, got), ArchiveStatus::Ok) << f.path;
                EXPECT_EQ(got, f.data) << f.path << " compress " << compress;
                ArchiveEntry e;
                a.Lookup(f.path, e);
                // Adds the flag as 0 or 1, to count the entries stored compressed.
                compressed += e.compressed;
            }
            // Only versions 2 and later compress, and only files that get smaller.
            if (compress && version >= 2) EXPECT_EQ(compressed, 2);
            else EXPECT_EQ(compressed, 0);
        }
    }
}

TEST_P(EveryVersion, LookupIgnoresLetterCaseAndSeparatorKind) {
    fixture::TempDir dir;
    fixture::PackTo(dir / "a.dat", GameLikeFiles(), fixture::Options(GetParam(), true));
    OpenArchive a;
    ASSERT_EQ(a.Open(dir / "a.dat", kKey, 8), ArchiveStatus::Ok);
    Bytes want = GameLikeFiles()[0].data;
    // A backslash works as a separator, and one leading slash is accepted.
    for (const char* p : {"Image/back_01.png", "IMAGE/BACK_01.PNG", "image\\Back_01.Png", "/Image/back_01.png"}) {
        Bytes got;
        EXPECT_EQ(ReadEntry(a, p, got), ArchiveStatus::Ok) << p;
        EXPECT_EQ(got, want) << p;
    }
    struct Miss {
        const char* path;
        const char* why;
    };
    // These paths are near misses: a lookup that matched prefixes, skipped empty components or
    // searched subfolders would find something for some of them.
    for (Miss m : {Miss{"Image", "a directory"}, Miss{"SE/Game", "a directory"},
                   Miss{"Image/", "a trailing separator names nothing"},
                   Miss{"readme.txt/x", "a middle component naming a file"},
                   Miss{"Sound/back_01.png", "a middle component naming nothing"},
                   Miss{"Image//back_01.png", "an empty middle component"},
                   Miss{"Image/back_01.pn", "a shorter name"},
                   Miss{"back_01.png", "a file of a subfolder at the root"}, Miss{"", "nothing"}}) {
        ArchiveEntry e;
        EXPECT_EQ(a.Lookup(m.path, e), ArchiveStatus::NotFound) << m.why;
    }
}

// Range leaves out its upper end, so this runs versions 0 to 6; version 7 appears below as one
// that must be refused.
INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, ::testing::Range(0, 7));

TEST(ArchiveFormat, NamesSharingAKeyAreEachFoundWhateverTheirCase) {
    // Permutations of one word: one length, one byte sum, so one lookup key for all.
    std::vector<WriterFile> files;
    // The letters have to start in sorted order, because next_permutation stops after the last
    // ordering. That gives all 720 names.
    std::string name = "abcdef";
    do files.push_back({"d/" + name, fixture::Text(name), 0});
    while (std::next_permutation(name.begin(), name.end()));
    const WriterFile absent = files.back();
    // The last name, "fedcba", is left out of the archive. It shares the lookup key of the 719
    // others, so only comparing the names themselves can tell that it is absent.
    files.pop_back();
    fixture::TempDir dir;
    fixture::PackTo(dir / "a.dat", files, fixture::Options(6, true));
    OpenArchive a;
    ASSERT_EQ(a.Open(dir / "a.dat", kKey, 8), ArchiveStatus::Ok);
    for (const WriterFile& f : files) {
        std::string upper = f.path;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Bytes got;
        // Each file contains its own lower-case name, so finding a neighbour with the same key
        // would show in the content.
        ASSERT_EQ(ReadEntry(a, upper, got), ArchiveStatus::Ok) << upper;
        EXPECT_EQ(got, f.data) << upper;
    }
    ArchiveEntry e;
    EXPECT_EQ(a.Lookup(absent.path, e), ArchiveStatus::NotFound);
}

TEST(ArchiveFormat, SizeKeyedVersionsScrambleEqualBytesByTheirSize) {
    // In versions 5 and 6 the key position of a file starts at its size; before that at its
    // file offset. Two files with equal stored bytes but different sizes: compress one.
    for (int version : {5, 6}) {
        Bytes same = fixture::Sample(600, 5, true);
        // Stored without compression, so that the scrambled bytes can be compared one by one.
        auto o = fixture::Options(version, false);
        Bytes a1 = fixture::Pack({{"a.bin", same, 0}}, o);
        // The same bytes with one more file in front keep their scrambling (size keyed)...
        Bytes a2 = fixture::Pack({{"0.bin", Bytes(7, 1), 0}, {"a.bin", same, 0}}, o);
        // File data begins directly after the header, whose size depends on the version.
        std::size_t start = arc::ArchiveHeader::SizeOf(static_cast<std::uint16_t>(version));
        EXPECT_TRUE(std::equal(same.begin(), same.end(), a1.begin() + start) == false);
        // The 7-byte file in front pushes a.bin 7 bytes further on, hence the + 7.
        EXPECT_TRUE(std::equal(a1.begin() + start, a1.begin() + start + 600, a2.begin() + start + 7));
        // ...while bytes of another size are scrambled from another key position.
        Bytes longer = same;
        longer.push_back(0);
        // The file now has 601 bytes, of which the first 600 equal the earlier ones, so a
        // difference in that range comes from the key position alone.
        Bytes a3 = fixture::Pack({{"a.bin", longer, 0}}, o);
        EXPECT_FALSE(std::equal(a1.begin() + start, a1.begin() + start + 600, a3.begin() + start));
    }
    // Version 4 scrambles by file offset: moving the bytes changes them, resizing does not.
    auto o4 = fixture::Options(4, false);
    Bytes same = fixture::Sample(600, 5, true);
    Bytes b1 = fixture::Pack({{"a.bin", same, 0}}, o4);
    Bytes b2 = fixture::Pack({{"0.bin", Bytes(7, 1), 0}, {"a.bin", same, 0}}, o4);
    Bytes longer = same;
    longer.push_back(0);
    Bytes b3 = fixture::Pack({{"a.bin", longer, 0}}, o4);
    // In these version 4 archives the data starts at byte 28, so 628 is 28 + 600, and 35 is 28
    // plus the 7 bytes of the file in front.
    EXPECT_FALSE(std::equal(b1.begin() + 28, b1.begin() + 628, b2.begin() + 35));
    EXPECT_TRUE(std::equal(b1.begin() + 28, b1.begin() + 628, b3.begin() + 28));
}

TEST(ArchiveFormat, KeysDecideWhatIsAnArchive) {
    fixture::TempDir dir;
    auto files = GameLikeFiles();
    struct Case {
        const char* name;
        bool unscrambled;
        std::string writeKey;
        const char* readKey;
        ArchiveStatus want;
    };
    // A short key is repeated to 12 bytes: "Quenb" becomes "Quenb", "Quenb", "Qu". A longer one is
    // cut to 12, so two keys that differ in their 13th byte are the same key.
    const Case cases[] = {
        {"same key", false, "Quenbric", "Quenbric", ArchiveStatus::Ok},
        {"another key string", false, "Quenbric", "Other", ArchiveStatus::NotArchive},
        {"no key string on either side", false, "", nullptr, ArchiveStatus::Ok},
        {"empty key string reads as none", false, "", "", ArchiveStatus::Ok},
        {"5 bytes and their 12-byte repetition", false, "Quenb", "QuenbQuenbQu", ArchiveStatus::Ok},
        {"13 bytes act as 12", false, "ABCDEFGHIJKLM", "ABCDEFGHIJKLZ", ArchiveStatus::Ok},
        {"unscrambled is read with the fallback key", true, "", "Quenbric", ArchiveStatus::Ok},
    };
    for (const Case& c : cases) {
        auto o = fixture::Options(6, true, c.writeKey);
        o.unscrambled = c.unscrambled;
        fixture::PackTo(dir / "k.dat", files, o);
        OpenArchive a;
        // A case without a read key passes a null pointer, which strlen must not be given.
        std::size_t n = c.readKey ? std::strlen(c.readKey) : 0;
        ASSERT_EQ(a.Open(dir / "k.dat", c.readKey, n), c.want) << c.name;
        // An archive refused as expected has no entries to read.
        if (c.want != ArchiveStatus::Ok) continue;
        Bytes got;
        // The 20000-byte file of words is compressed as well as scrambled, so a wrong key or a
        // wrong unpacking would both show here.
        EXPECT_EQ(ReadEntry(a, files[2].path, got), ArchiveStatus::Ok) << c.name;
        EXPECT_EQ(got, files[2].data) << c.name;
    }
}

TEST(ArchiveFormat, NotAnArchive) {
    fixture::TempDir dir;
    Bytes good = fixture::Pack(GameLikeFiles(), fixture::Options(3, false));  // unscrambled below
    auto plain = fixture::Options(3, false);
    // Without scrambling, the edits below hit the plain header fields: byte 0 belongs to the magic
    // and byte 2 to the version.
    plain.unscrambled = true;
    good = fixture::Pack(GameLikeFiles(), plain);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes badMagic = good;
    badMagic[0] ^= 1;
    Bytes version7 = good;
    version7[2] = 7;
    Bytes shortHeader(good.begin(), good.begin() + 20);
    const Case cases[] = {{"empty", {}}, {"three bytes", {0x44, 0x58, 0}},
                          {"bad magic", badMagic}, {"version 7", version7},
                          {"header cut short", shortHeader}, {"text", fixture::Text("hello world, no archive")}};
    for (const Case& c : cases) {
        fixture::WriteFile(dir / "n.dat", c.bytes);
        OpenArchive a;
        EXPECT_EQ(a.Open(dir / "n.dat", kKey, 8), ArchiveStatus::NotArchive) << c.name;
    }
    OpenArchive missing;
    // A missing file has a status of its own, distinct from a file that is there but no archive.
    EXPECT_EQ(missing.Open(dir / "none.dat", kKey, 8), ArchiveStatus::NotFound);
}

namespace {

// An unscrambled version-6 archive to damage field by field.
struct Damaged {
    Bytes bytes;
    // Parsed before any damage is done, so FileTable and DirTable still give the true places after
    // a header field has been overwritten.
    arc::ArchiveHeader h;

    Damaged() {
        auto o = fixture::Options(6, true);
        // Lets fields be changed at their plain offsets; the archive still opens with kKey through
        // the fallback key.
        o.unscrambled = true;
        bytes = fixture::Pack(GameLikeFiles(), o);
        h = arc::ArchiveHeader::Parse(bytes.data(), 6);
    }
    // Stores the lowest byte first: 0x0102 becomes 02, 01 and six zeros.
    void Put64(std::uint64_t at, std::uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::uint64_t Get64(std::uint64_t at) const { return arc::LoadU64(bytes.data() + at); }
    // Both table offsets in the header count from the start of the table block, not from the start
    // of the file.
    std::uint64_t FileTable() const { return h.tableOffset + h.fileTableOffset; }
    std::uint64_t DirTable() const { return h.tableOffset + h.directoryTableOffset; }
};

}  // namespace

TEST(ArchiveFormat, CorruptTablesAndDataFailWithoutStrayReads) {
    fixture::TempDir dir;
    struct Case {
        const char* name;
        void (*damage)(Damaged&);
        // True where the damage lies in an entry or in file data, which opening does not look at,
        // so it has to surface while listing or reading.
        bool opens;  // false: the header or table itself is refused
    };
    // Values near ~0 test the bounds arithmetic: ~0 - 2 plus 3 wraps round to 0, so a check that
    // simply adds offset and length would accept it. The header fields hit are the table offset at
    // 16, the file table offset at 24 and the directory table offset at 32.
    const Case cases[] = {
        {"table beyond the file", [](Damaged& d) { d.Put64(16, d.bytes.size()); }, false},
        {"table offset that wraps", [](Damaged& d) { d.Put64(16, ~0ull - 2); }, false},
        {"file table beyond the block", [](Damaged& d) { d.Put64(24, 1u << 30); }, false},
        {"directory table beyond the block", [](Damaged& d) { d.Put64(32, 1u << 30); }, false},
        {"root file count beyond the table", [](Damaged& d) { d.Put64(d.DirTable() + 16, 1ull << 40); }, true},
        {"root first entry beyond the table", [](Damaged& d) { d.Put64(d.DirTable() + 24, ~0ull); }, true},
        {"name offset beyond the block",
         [](Damaged& d) {
             // every entry of the root directory (its entries follow the root's own)
             for (int i = 1; i < 5; ++i) d.Put64(d.FileTable() + 64 * i, ~0ull - 1);
         }, true},
        {"name units beyond the block",
         [](Damaged& d) {
             // Entry 1 is the first after the root's own. Its first field is the name offset
             // within the table block, and the bytes there give the length of the name, here
             // raised to 0xFFFF.
             std::uint64_t n = d.h.tableOffset + d.Get64(d.FileTable() + 64);
             d.bytes[n] = 0xFF;
             d.bytes[n + 1] = 0xFF;
         }, true},
        {"data offset beyond the file",
         [](Damaged& d) {
             // Entries take 64 bytes, with the data offset at 40. The limit of 20 is more than the
             // archive has; the comparison with DirTable keeps the writes inside the file table.
             for (int i = 1; i < 20; ++i) {
                 std::uint64_t at = d.FileTable() + 64 * i + 40;
                 if (at + 8 <= d.DirTable()) d.Put64(at, ~0ull - 5);
             }
         }, true},
        {"sizes beyond the file",
         [](Damaged& d) {
             for (int i = 1; i < 20; ++i) {
                 std::uint64_t at = d.FileTable() + 64 * i;
                 if (at + 64 > d.DirTable()) break;
                 // Bit 0x10 of the field at 8 marks a directory, whose sizes are left alone.
                 if (d.Get64(at + 8) & 0x10) continue;
                 d.Put64(at + 48, d.Get64(at + 48) + 1000000);
                 // A compressed size of ~0 means the file is stored plain. Adding 1000000 to it
                 // would wrap to 999999 and turn the entry into a compressed one, so it is
                 // skipped.
                 if (d.Get64(at + 56) != ~0ull) d.Put64(at + 56, d.Get64(at + 56) + 1000000);
             }
         }, true},
        {"compressed stream size disagrees",
         [](Damaged& d) {
             for (int i = 1; i < 20; ++i) {
                 std::uint64_t at = d.FileTable() + 64 * i;
                 if (at + 64 > d.DirTable()) break;
                 // Takes one byte off the unpacked size of the compressed files and leaves their
                 // streams alone, so the two sizes no longer agree.
                 if (d.Get64(at + 56) != ~0ull) d.Put64(at + 48, d.Get64(at + 48) - 1);
             }
         }, true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so damage does not add up.
        Damaged d;
        c.damage(d);
        fixture::WriteFile(dir / "c.dat", d.bytes);
        OpenArchive a;
        ArchiveStatus s = a.Open(dir / "c.dat", kKey, 8);
        if (!c.opens) {
            EXPECT_EQ(s, ArchiveStatus::Corrupt) << c.name;
            continue;
        }
        ASSERT_EQ(s, ArchiveStatus::Ok) << c.name;
        // Listing visits every entry, so it must see the damage.
        EXPECT_EQ(a.ForEachFile([](const std::string&, const ArchiveEntry&) { return true; }) ==
                          ArchiveStatus::Ok &&
                      [&] {
                          // Reached only when the plain listing succeeded. The damage must then
                          // make at least one file unreadable; if the listing and all reads
                          // succeed, the expectation fails.
                          bool allRead = true;
                          a.ForEachFile([&](const std::string& p, const ArchiveEntry&) {
                              Bytes b;
                              // After the first failure the && skips further reads.
                              allRead = allRead && ReadEntry(a, p, b) == ArchiveStatus::Ok;
                              return true;
                          });
                          return allRead;
                      }(),
                  false)
            << c.name;
    }
}

TEST(ArchiveFormat, DirectoryCycleIsCorruptForListingButNotForLookup) {
    fixture::TempDir dir;
    Damaged d;
    // Point the first subdirectory entry of the root (BGM) back at the root record.
    for (int i = 1; i < 10; ++i) {
        std::uint64_t at = d.FileTable() + 64 * i;
        if (d.Get64(at + 8) & 0x10) {
            // For a directory, the field at 40 is the offset of its record in the directory table,
            // and the root's record is at 0.
            d.Put64(at + 40, 0);
            break;
        }
    }
    fixture::WriteFile(dir / "cycle.dat", d.bytes);
    OpenArchive a;
    ASSERT_EQ(a.Open(dir / "cycle.dat", kKey, 8), ArchiveStatus::Ok);
    // Followed blindly, BGM/BGM/BGM and so on would have no end, so the listing has to notice the
    // cycle and give up.
    EXPECT_EQ(a.ForEachFile([](const std::string&, const ArchiveEntry&) { return true; }),
              ArchiveStatus::Corrupt);
    Bytes got;
    // Damage in one folder does not keep files in another from being found.
    EXPECT_EQ(ReadEntry(a, "Image/back_01.png", got), ArchiveStatus::Ok);
    // BGM now is the root again: the lookup walks it like any folder and terminates.
    EXPECT_EQ(ReadEntry(a, "BGM/BGM/BGM/readme.txt", got), ArchiveStatus::Ok);
    EXPECT_EQ(got, fixture::Text("zorble"));
}

TEST(ArchiveFormat, NamesEqualButForCaseTheFirstWins) {
    fixture::TempDir dir;
    // Sorted by bytes, "A.TXT" comes before "a.txt" in the entry order.
    fixture::PackTo(dir / "d.dat", {{"a.txt", fixture::Text("lower"), 0}, {"A.TXT", fixture::Text("upper"), 0}},
                    fixture::Options(6, false));
    OpenArchive a;
    ASSERT_EQ(a.Open(dir / "d.dat", kKey, 8), ArchiveStatus::Ok);
    Bytes got;
    // The lower-case name is asked for exactly, yet the upper-case entry is returned: order
    // decides, not the closer match.
    ASSERT_EQ(ReadEntry(a, "a.txt", got), ArchiveStatus::Ok);
    EXPECT_EQ(got, fixture::Text("upper"));
}

TEST(ArchiveFormat, CodePagesOfTheNames) {
    fixture::TempDir dir;
    // Shift_JIS, UTF-8, and UTF-16 in little and big byte order.
    for (std::uint32_t cp : {932u, 65001u, 1200u, 1201u}) {
        auto o = fixture::Options(6, true);
        o.codePage = cp;
        std::vector<WriterFile> files = {{"Image/back_01.png", fixture::Text("png"), 0},
                                         {"SE/ゾーブル.wav", fixture::Text("wav"), 0}};
        fixture::PackTo(dir / "cp.dat", files, o);
        OpenArchive a;
        ASSERT_EQ(a.Open(dir / "cp.dat", kKey, 8), ArchiveStatus::Ok) << cp;
        EXPECT_EQ(a.Header().codePage, cp);
        // The same path strings are used for all four encodings, so the archive's names have to be
        // matched across the code pages.
        for (const WriterFile& f : files) {
            Bytes got;
            EXPECT_EQ(ReadEntry(a, f.path, got), ArchiveStatus::Ok) << cp << " " << f.path;
            EXPECT_EQ(got, f.data);
        }
        std::vector<std::string> listed;
        ASSERT_EQ(a.ForEachFile([&](const std::string& p, const ArchiveEntry&) {
                      listed.push_back(p);
                      return true;
                  }),
                  ArchiveStatus::Ok);
        // The listing must give the names back in their original case and encoding, with Image
        // before SE.
        EXPECT_EQ(listed, (std::vector<std::string>{"Image/back_01.png", "SE/ゾーブル.wav"})) << cp;
    }
}

TEST(ArchiveFormat, ThousandEntryDirectory) {
    fixture::TempDir dir;
    std::vector<WriterFile> files;
    // Each file holds its own number, so a lookup that ends on a neighbour is caught by the
    // content.
    for (int i = 0; i < 1000; ++i) files.push_back({"SE/se_" + std::to_string(i) + ".wav", fixture::Text(std::to_string(i)), 0});
    fixture::PackTo(dir / "big.dat", files, fixture::Options(6, false));
    OpenArchive a;
    ASSERT_EQ(a.Open(dir / "big.dat", kKey, 8), ArchiveStatus::Ok);
    // In byte order, 0, 1 and 999 are the first, second and last names, and 499 lies in between.
    for (int i : {0, 1, 499, 999}) {
        Bytes got;
        ASSERT_EQ(ReadEntry(a, "se/SE_" + std::to_string(i) + ".WAV", got), ArchiveStatus::Ok);
        EXPECT_EQ(got, fixture::Text(std::to_string(i)));
    }
}

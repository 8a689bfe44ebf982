/*
 * Runs the zorble-pack command-line tool through the shell and judges it by its exit code, its
 * output and the files it extracts. The fixture lays out a small source tree in a scratch folder;
 * each test packs that tree, then runs further commands on the archive. The captured text belongs
 * to the latest run, so it has to be checked before the next one. The corruption test goes below
 * the command line and edits archive bytes at offsets taken from the parsed header.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveFixture.h"
#include "archive/ArchiveHeader.h"
#include "archive/Bytes.h"

using fixture::Bytes;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and source tree and must create the archives it reads.
class ZorblePack : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::WriteFile(dir_ / "src/Image/back_01.png", fixture::Sample(30000, 1, false));
        fixture::WriteFile(dir_ / "src/Image/fall_zob.png", fixture::Sample(900, 2, true));
        fixture::WriteFile(dir_ / "src/SE/Game/wood06.wav", fixture::Text("wood"));
        fixture::WriteFile(dir_ / "src/BGM/001.mp3", {});
    }
    // Runs zorble-pack with `args` from the scratch folder; keeps stdout and the stderr text.
    int Pack(const std::string& args) {
        // The `cd` lets arguments and stderr.txt be relative to the scratch folder. `args` reaches
        // the shell unquoted, so a test can pass several arguments, but must escape backslashes
        // and quote an empty argument itself.
        std::string cmd = "cd '" + dir_.Path() + "' && '" ZORBLE_PACK_PATH "' " + args + " 2>stderr.txt";
        int rc = fixture::Run(cmd, &out_);
        Bytes e = fixture::ReadFile(dir_ / "stderr.txt");
        err_.assign(e.begin(), e.end());
        return rc;
    }
    std::string Src(const std::string& rel) const {
        Bytes b = fixture::ReadFile(dir_ / ("src/" + rel));
        return std::string(b.begin(), b.end());
    }
    // True when the first newline is also the last character: "a\n" gives 1 == 1, "a\nb\n" gives 1
    // against 3. The empty check must come first, since size() - 1 would wrap around to npos and
    // match a failed find.
    bool OneLine() const { return !err_.empty() && err_.find('\n') == err_.size() - 1; }

    fixture::TempDir dir_;
    std::string out_, err_;
};

}  // namespace

TEST_F(ZorblePack, CreateListCatExtractInEveryVersion) {
    for (int v = 0; v <= 6; ++v) {
        for (std::string store : {"", "--store"}) {
            std::string ver = "--format-version " + std::to_string(v);
            ASSERT_EQ(Pack("create " + ver + " " + store + " src data.dat"), 0) << err_;
            ASSERT_EQ(Pack("list data.dat"), 0) << err_;
            // From version 2 on, without --store, the third column of back_01.png holds a size
            // instead of "-". That size isn't fixed here, so `want` then stops after the tab and
            // is compared only as a prefix.
            bool packs = v >= 2 && store.empty();
            // Files of each folder, then its subfolders; names in byte order.
            std::string want = std::string("BGM/001.mp3\t0\t-\n") + "Image/back_01.png\t30000\t" +
                               (packs ? "" : "-");
            ASSERT_EQ(out_.compare(0, want.size(), want), 0) << v << store << "\n" << out_;
            EXPECT_NE(out_.find("Image/fall_zob.png\t900\t-\n"), std::string::npos);
            EXPECT_NE(out_.find("SE/Game/wood06.wav\t4\t-\n"), std::string::npos);
            // Four lines for four files: folders get no line of their own.
            EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 4);
            ASSERT_EQ(Pack("cat data.dat image/BACK_01.PNG"), 0);
            EXPECT_EQ(out_, Src("Image/back_01.png"));
            // Each round has its own output folder, such as "out3--store", so files left by an
            // earlier round can't satisfy the comparison.
            ASSERT_EQ(Pack("extract data.dat out" + std::to_string(v) + store), 0) << err_;
            for (const char* f : {"Image/back_01.png", "Image/fall_zob.png", "SE/Game/wood06.wav", "BGM/001.mp3"}) {
                Bytes b = fixture::ReadFile(dir_ / ("out" + std::to_string(v) + store + "/" + f));
                EXPECT_EQ(std::string(b.begin(), b.end()), Src(f)) << f;
            }
        }
    }
}

TEST_F(ZorblePack, OpenReadsLikeTheGame) {
    ASSERT_EQ(Pack("create src data.dat"), 0);
    // The loose copies differ from the packed contents, so the output shows which of the two was
    // read.
    fixture::WriteFile(dir_ / "data/Image/back_01.png", fixture::Text("loose"));
    fixture::WriteFile(dir_ / "data/SE/Menu/ok.wav", fixture::Text("loose ok"));
    // Four backslashes in the source are two in the string and one after the shell, so the tool
    // sees DATA\SE\GAME\WOOD06.WAV. Both files come out back to back, in argument order.
    ASSERT_EQ(Pack("open data/Image/back_01.png DATA\\\\SE\\\\GAME\\\\WOOD06.WAV"), 0) << err_;
    EXPECT_EQ(out_, Src("Image/back_01.png") + "wood");
    EXPECT_EQ(Pack("open data/SE/Menu/ok.wav"), 1);  // no fallback inside the archive
    EXPECT_TRUE(OneLine()) << err_;
    ASSERT_EQ(Pack("open --ext pak data/SE/Menu/ok.wav"), 0);  // no data.pak: the loose file
    EXPECT_EQ(out_, "loose ok");
    ASSERT_EQ(Pack("open --key Other data/Image/back_01.png"), 0);  // not our key: loose files
    EXPECT_EQ(out_, "loose");
}

TEST_F(ZorblePack, KeyOptions) {
    ASSERT_EQ(Pack("create --no-key src none.dat"), 0);
    EXPECT_EQ(Pack("list --key \"\" none.dat"), 0) << "an empty key string is no key string";
    EXPECT_EQ(Pack("list none.dat"), 1);
    EXPECT_NE(err_.find("not an archive"), std::string::npos) << err_;
    ASSERT_EQ(Pack("create --key Quenb src five.dat"), 0);
    // The five-letter key written out repeatedly to twelve characters (5 + 5 + 2) must open the
    // same archive as the short one.
    EXPECT_EQ(Pack("cat --key QuenbQuenbQu five.dat SE/Game/wood06.wav"), 0);
    EXPECT_EQ(out_, "wood");
    ASSERT_EQ(Pack("create src game.dat"), 0);
    // An archive created without --key must open with this key given explicitly, which pins the
    // default.
    EXPECT_EQ(Pack("cat --key " ZORBLE_KEY_STRING " game.dat SE/Game/wood06.wav"), 0);
}

TEST_F(ZorblePack, ExitCodesAndMessages) {
    ASSERT_EQ(Pack("create src data.dat"), 0);
    fixture::WriteFile(dir_ / "text.dat", fixture::Text("not an archive at all"));
    // Code 2 stands for a malformed command line, 1 for a well-formed command that fails. An empty
    // `says` matches any text, leaving just the code and the one-line rule to check.
    struct Case {
        const char* args;
        int rc;
        const char* says;  // part of the one-line message
    };
    const Case cases[] = {
        {"", 2, ""},
        {"frobnicate data.dat", 2, ""},
        {"list", 2, ""},
        {"list data.dat extra", 2, ""},
        {"list --bogus data.dat", 2, ""},
        {"create --format-version 7 src x.dat", 2, ""},
        {"create --format-version six src x.dat", 2, ""},
        {"cat data.dat", 2, ""},
        {"open", 2, ""},
        {"list text.dat", 1, "not an archive"},
        {"list missing.dat", 1, "cannot open"},
        {"cat data.dat Image/none.png", 1, "no such entry"},
        {"cat data.dat Image", 1, "no such entry"},
        {"open data/none.png", 1, ""},
        {"create nosuchdir x.dat", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.args), c.rc) << c.args;
        EXPECT_TRUE(OneLine()) << c.args << ": " << err_;
        EXPECT_NE(err_.find(c.says), std::string::npos) << c.args << ": " << err_;
    }
}

TEST_F(ZorblePack, CorruptIsReportedApartFromNotAnArchive) {
    // Unscrambled and stored, so the bytes can be patched in place below.
    ASSERT_EQ(Pack("create --unscrambled --store src plain.dat"), 0);
    Bytes good = fixture::ReadFile(dir_ / "plain.dat");
    arc::ArchiveHeader h = arc::ArchiveHeader::Parse(good.data(), 6);

    // A directory cycle: BGM (the first folder of the root) points back at the root.
    Bytes cycle = good;
    // Records are 64 bytes apart; starting at 1 skips the root. The first record with bit 0x10 set
    // at +8 is taken as the folder, and zeroing the eight bytes at +40 makes it refer to the
    // root's record.
    for (int i = 1; i < 10; ++i) {
        std::uint64_t at = h.tableOffset + h.fileTableOffset + 64 * i;
        if (arc::LoadU64(cycle.data() + at + 8) & 0x10) {
            for (int k = 0; k < 8; ++k) cycle[at + 40 + k] = 0;
            break;
        }
    }
    fixture::WriteFile(dir_ / "cycle.dat", cycle);
    EXPECT_EQ(Pack("list cycle.dat"), 1);
    EXPECT_NE(err_.find("corrupt"), std::string::npos) << err_;
    EXPECT_TRUE(out_.empty()) << "nothing listed from a corrupt table";
    EXPECT_EQ(Pack("extract cycle.dat out"), 1);
    EXPECT_NE(err_.find("corrupt"), std::string::npos) << err_;
    EXPECT_EQ(Pack("cat cycle.dat SE/Game/wood06.wav"), 0) << "the lookup never meets the cycle";
    EXPECT_EQ(out_, "wood");

    // Plain files whose data run past the end of the archive: dataStart moved near the end.
    Bytes late = good;
    // With two bytes left after dataStart, the four bytes of wood06.wav can't fit at any offset.
    std::uint64_t dataStart = good.size() - 2;
    // Stores the value at byte 8 of the header, lowest byte first: 30998 (0x7916) would put 0x16
    // at byte 8 and 0x79 at byte 9.
    for (int k = 0; k < 8; ++k) late[8 + k] = static_cast<std::uint8_t>(dataStart >> (8 * k));
    fixture::WriteFile(dir_ / "short.dat", late);
    EXPECT_EQ(Pack("list short.dat"), 1);
    EXPECT_NE(err_.find("corrupt"), std::string::npos) << err_;
    EXPECT_EQ(Pack("cat short.dat SE/Game/wood06.wav"), 1);
    EXPECT_NE(err_.find("corrupt"), std::string::npos) << err_;
    EXPECT_TRUE(out_.empty()) << "no truncated file";
    // The empty first file still lies inside the archive.
    EXPECT_EQ(Pack("cat short.dat BGM/001.mp3"), 0);
}

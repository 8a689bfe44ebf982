/*
 * Checks the static file layer FS against real folders: when an archive serves a path, when a
 * loose file does, and what handles do at their limits. A test runs inside its own temporary
 * folder, fills it with Pack and Loose, and mostly reads back through Slurp, which takes a file
 * through Open, Read, AtEnd and Close. Packed and loose copies of one path hold different text, so
 * the text that comes back tells which was used. The layer's settings and tables are shared by the
 * whole process, so the fixture resets them around a test. The last two tests fill the archive
 * table and the file table.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "archive/ArchiveFileSystem.h"
#include "platform/Files.h"

using arc::ArchiveFileSystem;
using arc::ArchiveStatus;
using arc::WriterFile;
using fixture::Bytes;
using FS = arc::ArchiveFileSystem;

namespace {

// A game folder: data.dat beside a loose data/ folder whose files differ from the archive's.
class GameFolder : public ::testing::Test {
protected:
    // getcwd returns its own buffer on success, which is why the result is compared with oldDir_.
    // The old folder has to be saved before the chdir, since TearDown goes back to it.
    void SetUp() override {
        FS::Reset();
        ASSERT_EQ(::getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
        FS::SetExtension("dat");
        FS::SetKeyString("Quenbric");
    }
    // Runs before dir_ is destroyed, so the temporary folder is no longer the current one when it
    // is removed.
    void TearDown() override {
        FS::Reset();
        ASSERT_EQ(::chdir(oldDir_), 0);
    }

    // Builds equal bytes on each call, so a test can pack the list and later call again for the
    // expected content.
    static std::vector<WriterFile> Packed() {
        return {{"Image/back_01.png", fixture::Text("packed back"), 0},
                {"Image/title_bg.png", fixture::Sample(40000, 7, false), 0},
                {"SE/Game/wood06.wav", fixture::Sample(3000, 8, true), 0}};
    }
    void Loose(const std::string& rel, const std::string& text) { fixture::WriteFile(dir_ / rel, fixture::Text(text)); }
    // The default key equals the one set in SetUp; a test passing another key gets an archive the
    // layer must pass over.
    void Pack(const std::string& rel, const std::vector<WriterFile>& files, int version = 6,
              const std::string& key = "Quenbric") {
        fixture::PackTo(dir_ / rel, files, fixture::Options(version, true, key));
    }
    // The whole file through the layer; "<fail>" when it cannot be opened.
    static std::string Slurp(const std::string& path) {
        int h = FS::Open(path.c_str());
        if (h == 0) return "<fail>";
        std::string s;
        // Seven bytes force several reads: the 11 bytes of "packed back" arrive as 7, then 4, then
        // a read of 0 that ends the loop.
        char buf[7];
        while (std::uint64_t n = FS::Read(h, buf, sizeof buf)) s.append(buf, n);
        // Holds because the last read of the loop started at the end of the file and returned 0.
        EXPECT_TRUE(FS::AtEnd(h));
        EXPECT_EQ(FS::Close(h), 0);
        return s;
    }

    fixture::TempDir dir_;
    char oldDir_[4096];
};

}  // namespace

TEST_F(GameFolder, ArchiveWinsOverLooseFile) {
    Pack("data.dat", Packed());
    Loose("data/Image/back_01.png", "loose back");
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
}

TEST_F(GameFolder, MissingEntryDoesNotFallBackToTheLooseFile) {
    Pack("data.dat", Packed());
    Loose("data/SE/Game/bosu05.wav", "loose bosu");
    // 0 is the failure value of Open. Once data.dat exists it answers for everything below data/,
    // so the loose file is not consulted.
    EXPECT_EQ(FS::Open("data/SE/Game/bosu05.wav"), 0);
    EXPECT_EQ(FS::LastStatus(), ArchiveStatus::NotFound);
    EXPECT_EQ(FS::Open("data/Image"), 0);  // a directory of the archive is no file
}

TEST_F(GameFolder, WithoutArchiveLooseFilesServeWhateverTheirCase) {
    // The folders on disk differ in case from the path asked for below, as does the file name.
    Loose("Data/image/Back_01.PNG", "loose back");
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
    EXPECT_EQ(Slurp("data/Image/missing.png"), "<fail>");
    EXPECT_EQ(FS::LastStatus(), ArchiveStatus::NotFound);
}

TEST_F(GameFolder, EverySpellingOfThePathFindsTheSameEntry) {
    Pack("data.dat", Packed());
    // substr(5) drops the leading "/tmp/", so the last spelling leaves the temporary folder by
    // ".." and enters it again by name.
    const std::vector<std::string> spellings = {
        "data/Image/back_01.png", "DATA/IMAGE/BACK_01.PNG", "data\\Image\\back_01.png",
        "./data/x/../Image/back_01.png", "data//Image/./back_01.png",
        dir_.Path() + "/data/Image/back_01.png",
        dir_.Path() + "/../" + dir_.Path().substr(5) + "/data/Image/back_01.png"};
    for (const std::string& p : spellings) {
        EXPECT_EQ(Slurp(p), "packed back") << p;
    }
}

TEST_F(GameFolder, ArchiveWithAnotherKeyStringIsIgnored) {
    Pack("data.dat", Packed(), 6, "Other");
    Loose("data/Image/back_01.png", "loose back");
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
    // The file on disk stays as it was; only the key changes. That the packed text now comes back
    // shows the key was the reason for passing it over before.
    FS::Reset();
    FS::SetExtension("dat");
    FS::SetKeyString("Other");
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
}

TEST_F(GameFolder, AFileThatIsNoArchiveLeavesTheLooseFiles) {
    // A matching name is not enough: the content has to be an archive before it takes over the
    // data/ prefix.
    Loose("data.dat", "this is not an archive");
    Loose("data/Image/back_01.png", "loose back");
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
}

TEST_F(GameFolder, ReopeningReusesTheOpenArchive) {
    Pack("data.dat", Packed());
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
    EXPECT_EQ(FS::HeaderReads(), 1u);
    // Spoil the header on disk: only a fresh read of it would notice.
    Bytes b = fixture::ReadFile(dir_ / "data.dat");
    // No loose copy exists here, so a second look at this header would turn the next Slurp into
    // "<fail>". Only the first two bytes change, which leaves the tables and file data readable
    // through the archive already open.
    b[0] ^= 0xFF;
    b[1] ^= 0xFF;
    fixture::WriteFile(dir_ / "data.dat", b);
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
    // Another entry, reached by another spelling of the prefix, must still land on the same open
    // archive.
    EXPECT_EQ(Slurp("DATA/SE/GAME/WOOD06.WAV").size(), 3000u);
    EXPECT_EQ(FS::HeaderReads(), 1u);
    EXPECT_EQ(FS::OpenArchiveCount(), 1);
}

TEST_F(GameFolder, ShorterPrefixIsTriedFirst) {
    // The path can be split after "game" or after "game/data", and both archives hold a match
    // under their own remainder.
    Pack("game.dat", {{"data/Image/back_01.png", fixture::Text("outer"), 0}});
    Pack("game/data.dat", {{"Image/back_01.png", fixture::Text("inner"), 0}});
    EXPECT_EQ(Slurp("game/data/Image/back_01.png"), "outer");
}

TEST_F(GameFolder, ArchivesAreLookedForOnlyBelowTheCurrentFolderAndNeverWaitedOn) {
    Pack("game.dat", {{"data/Image/back_01.png", fixture::Text("planted"), 0}});  // a parent's
    Loose("game/data/Image/back_01.png", "loose back");
    // From inside game/, the absolute form of the path still runs through the folder that holds
    // game.dat, so a search along absolute prefixes would return "planted".
    ASSERT_EQ(::chdir((dir_ / "game").c_str()), 0);
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
    // A FIFO in the archive's or the file's place is neither, and is not waited on.
    ASSERT_EQ(::mkfifo("data.dat", 0600), 0);
    // A blocking open of a FIFO without a writer would hang, so returning from the Slurp calls
    // below is itself part of the check.
    ASSERT_EQ(::mkfifo("data/Image/fifo.png", 0600), 0);
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
    EXPECT_EQ(Slurp("data/Image/fifo.png"), "<fail>");
}

TEST_F(GameFolder, ArchiveNameMatchesWhateverItsCase) {
    Pack("Data.DAT", Packed());
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
}

TEST_F(GameFolder, ExtensionSetting) {
    Pack("data.DXA", Packed());
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "<fail>");  // "dat" is set: no archive, no loose file
    for (std::string ext : {std::string(), std::string(64, 'x')}) {
        // Without the reset, the second round could be served by the archive the first one opened.
        FS::Reset();
        FS::SetKeyString("Quenbric");
        FS::SetExtension(ext.c_str());  // empty or too long: back to DXA
        EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back") << ext.size();
    }
}

TEST_F(GameFolder, ReadSeekTellAtEndInEveryVersion) {
    // Both files are 1000 bytes. The noisy one stays stored as it is, while the one made of words
    // can be compressed, so both read paths see the same steps.
    std::vector<WriterFile> files = {{"plain.bin", fixture::Sample(1000, 11, true), 0},
                                     {"packed.bin", fixture::Sample(1000, 12, false), 0}};
    for (int version = 0; version <= 6; ++version) {
        FS::Reset();
        FS::SetExtension("dat");
        FS::SetKeyString("Quenbric");
        // Each version gets an archive name of its own, v0.dat to v6.dat, and thus a path prefix
        // of its own.
        std::string name = "v" + std::to_string(version);
        Pack(name + ".dat", files, version);
        for (const WriterFile& f : files) {
            int h = FS::Open((name + "/" + f.path).c_str());
            ASSERT_NE(h, 0) << version;
            struct Step {
                std::int64_t offset;
                int origin;
                std::int64_t at;  // position after the seek
                std::uint64_t count;
            };
            // Order matters, because origin 1 counts from where the previous read stopped. Reading
            // 30 bytes at 5 ends at 35, so +7 lands on 42. Ten before the end is 990, where 100
            // bytes are asked for and 10 come. Seeking -5000 from there is clamped to 0, and 5000
            // from the start is clamped to 1000.
            for (Step s : {Step{5, 0, 5, 30}, Step{7, 1, 42, 13}, Step{-10, 2, 990, 100},
                           Step{-5000, 1, 0, 12}, Step{5000, 0, 1000, 4}, Step{-1, 2, 999, 1}}) {
                ASSERT_EQ(FS::Seek(h, s.offset, s.origin), 0);
                ASSERT_EQ(FS::Tell(h), s.at) << version << " " << f.path;
                unsigned char buf[128];
                std::uint64_t n = FS::Read(h, buf, s.count);
                // A read is cut at the end of the file: 100 asked at 990 gives 10, and 4 asked at
                // 1000 gives 0.
                std::uint64_t want = std::min<std::uint64_t>(s.count, 1000 - s.at);
                ASSERT_EQ(n, want);
                EXPECT_TRUE(std::equal(buf, buf + n, f.data.begin() + s.at)) << version << " " << f.path << " at " << s.at;
                // The read from 990 reaches 1000 but leaves the flag clear. The read at 1000 sets
                // it, and the seek back to 999 must clear it again.
                EXPECT_EQ(FS::AtEnd(h), s.at == 1000) << "only a read that starts at the end sets the flag";
            }
            EXPECT_EQ(FS::Close(h), 0);
        }
    }
}

TEST_F(GameFolder, BadHandles) {
    char buf[4];
    // 0 is what a failed Open returns, so using it unchecked must be harmless.
    EXPECT_EQ(FS::Read(0, buf, 4), 0u);
    EXPECT_EQ(FS::Read(12345, buf, 4), 0u);
    EXPECT_EQ(FS::Tell(-1), -1);
    EXPECT_EQ(FS::Seek(99999, 0, 0), -1);
    EXPECT_EQ(FS::Close(0), -1);
    Loose("x.txt", "x");
    int h = FS::Open("x.txt");
    ASSERT_NE(h, 0);
    // Origins run from 0 to 2. The refused seek leaves the handle open, as the successful Close
    // after it shows.
    EXPECT_EQ(FS::Seek(h, 0, 3), -1);
    EXPECT_EQ(FS::Close(h), 0);
    // The handle is dead after its first Close, so a second one is reported instead of accepted.
    EXPECT_EQ(FS::Close(h), -1);
    EXPECT_EQ(FS::Open(nullptr), 0);
}

TEST_F(GameFolder, CorruptEntryFailsTheOpen) {
    // The data of a plain file run past the end of the archive.
    auto o = fixture::Options(6, false);
    Bytes b = fixture::Pack(Packed(), o);
    // One missing byte makes the table too long for the file, so the archive as a whole is refused
    // at opening. Unlike an entry missing from a good archive, this lets the loose file through.
    b.resize(b.size() - 1);  // the table is at the end: now it runs past it
    fixture::WriteFile(dir_ / "data.dat", b);
    Loose("data/Image/back_01.png", "loose back");
    // A table that does not fit: no archive, the loose file serves.
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "loose back");
}

TEST_F(GameFolder, GameFileLayerReadsThroughTheArchive) {
    Pack("data.dat", Packed(), 6, ZORBLE_KEY_STRING);
    Loose("data/Image/back_01.png", "loose back");
    // Extension and key are given through plat this time, and the key is the one the archive was
    // packed with.
    plat::SetArchiveExtension("dat");
    plat::SetArchiveKeyString(ZORBLE_KEY_STRING);
    std::vector<unsigned char> got;
    ASSERT_TRUE(plat::ReadWholeFile("data/Image/title_bg.png", got));
    EXPECT_EQ(got, Packed()[1].data);
    ASSERT_TRUE(plat::ReadWholeFile("data/Image/back_01.png", got));
    EXPECT_EQ(std::string(got.begin(), got.end()), "packed back");
    // none.png is neither in the archive nor in the loose folder.
    EXPECT_FALSE(plat::ReadWholeFile("data/Image/none.png", got));
}

// The table holds 4096 archives; when it is full, those no file is using make way (even for a
// candidate that turns out not to exist), and while every one is in use a further archive is
// passed over for the loose files.
TEST_F(GameFolder, FullArchiveTableMakesWayOnlyForArchivesNotInUse) {
    constexpr int kMax = ArchiveFileSystem::kMaxArchives;
    rlimit fds{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &fds), 0);
    // Holding 4096 archives open takes as many descriptors, and 128 more are left for the rest of
    // the process. A lower soft limit skips the test rather than failing it.
    if (fds.rlim_cur < kMax + 2 * 64) GTEST_SKIP() << "too few file descriptors for 4096 open archives";
    auto name = [](int i) {
        char s[16];
        std::snprintf(s, sizeof s, "a%04d", i);
        return std::string(s);
    };
    const auto plain = fixture::Options(6, false);
    // The bound is inclusive, so there is one archive more than the table can hold: a0000 to
    // a4096.
    for (int i = 0; i <= kMax; ++i) {
        fixture::PackTo(dir_ / (name(i) + ".dat"),
                        {{"x.txt", fixture::Text(name(i)), 0}, {"y.txt", fixture::Text("y"), 0}}, plain);
    }
    // The surplus archive gets a loose rival with other text, so the text read shows whether the
    // archive was opened.
    Loose(name(kMax) + "/x.txt", "loose");

    // One open file per archive keeps that archive in use, so none of them can make way.
    std::vector<int> held;
    for (int i = 0; i < kMax; ++i) {
        held.push_back(FS::Open((name(i) + "/x.txt").c_str()));
        ASSERT_NE(held.back(), 0) << i;
    }
    EXPECT_EQ(FS::OpenArchiveCount(), kMax);
    EXPECT_EQ(Slurp(name(kMax) + "/x.txt"), "loose");

    // A closed file lets its archive go when the table is full.
    ASSERT_EQ(FS::Close(held[0]), 0);
    // Read after the Close and before the next Open, so that the difference covers just the one
    // new archive.
    const std::uint64_t reads = FS::HeaderReads();
    // There is no loose y.txt, so "y" can only come from the surplus archive, which has taken the
    // place of the one released.
    EXPECT_EQ(Slurp(name(kMax) + "/y.txt"), "y");
    EXPECT_EQ(FS::HeaderReads(), reads + 1);
    EXPECT_EQ(FS::OpenArchiveCount(), kMax);
    // Starts at 1 because held[0] is closed already.
    for (std::size_t i = 1; i < held.size(); ++i) EXPECT_EQ(FS::Close(held[i]), 0);
}

// Opening stops cleanly at the 32768-file table and a closed file makes room again. Entries
// of an archive share its descriptor, so even a low descriptor limit does not come first.
TEST_F(GameFolder, OpenFilesStopCleanlyAtTheLimit) {
    constexpr int kMax = ArchiveFileSystem::kMaxFiles;
    rlimit fds{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &fds), 0);
    // The limit belongs to the process, so it is saved here and put back at the end for the tests
    // that follow.
    const rlimit before = fds;
    // The soft limit may not exceed the hard one. 1024 is far below 32768, so the loop can only
    // fill the file table if entries share a descriptor.
    fds.rlim_cur = std::min<rlim_t>(fds.rlim_max, 1024);
    setrlimit(RLIMIT_NOFILE, &fds);
    getrlimit(RLIMIT_NOFILE, &fds);

    Pack("data.dat", Packed());
    std::vector<int> held;
    int h;
    // Allows one handle more than the table should give. Without this bound a missing limit would
    // keep the loop running; with it, the size check below fails instead.
    while (held.size() <= static_cast<std::size_t>(kMax) && (h = FS::Open("data/Image/back_01.png")) != 0)
        held.push_back(h);
    EXPECT_EQ(held.size(), static_cast<std::size_t>(kMax));
    EXPECT_EQ(FS::LastStatus(), ArchiveStatus::TooManyOpen);
    // Frees a slot in the middle of the table. Slurp takes a file and gives it back, so this index
    // is skipped when the rest are closed.
    ASSERT_EQ(FS::Close(held[held.size() / 2]), 0);
    EXPECT_EQ(Slurp("data/Image/back_01.png"), "packed back");
    for (std::size_t i = 0; i < held.size(); ++i)
        if (i != held.size() / 2) {
            EXPECT_EQ(FS::Close(held[i]), 0);
        }
    setrlimit(RLIMIT_NOFILE, &before);
    std::printf("stopped after %zu open files (descriptor limit %llu)\n", held.size(),
                static_cast<unsigned long long>(fds.rlim_cur));
}

// The player's kept files (records, replays): written whole, read back, listed and removed
// under their folder alone; hostile names, links, folders and huge files refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/os/UserStorage.h"

namespace {

std::vector<std::uint8_t> KeptBytes(const std::string& s) { return {s.begin(), s.end()}; }

// Points the storage at a folder inside a new scratch directory. The folder setting outlives a
// test, so each one sets it and clears it again, and scratch_ leaves room beside root_ for files
// that must stay untouched.
class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorble-userfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        root_ = scratch_ + "/kept";  // made by the first write
        plat::detail::UseUserFolder(root_);
    }
    void TearDown() override {
        // An empty name turns keeping off, so nothing run later in this process writes to the
        // deleted folder.
        plat::detail::UseUserFolder("");
        std::system(("rm -rf '" + scratch_ + "'").c_str());
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string scratch_, root_;
};

TEST_F(UserFilesTest, WrittenFilesReadBackListAndGo) {
    std::string error;
    EXPECT_TRUE(plat::UserFilesAvailable());
    ASSERT_TRUE(plat::WriteUserFile("records.txt", KeptBytes("first"), error)) << error;
    // Writes the same name again: the read below must give "second" alone, with nothing left of
    // "first".
    ASSERT_TRUE(plat::WriteUserFile("records.txt", KeptBytes("second"), error)) << error;
    ASSERT_TRUE(plat::WriteUserFile("replays/b.zrp", KeptBytes("B"), error)) << error;
    // An empty file is a valid one and must still be listed.
    ASSERT_TRUE(plat::WriteUserFile("replays/a.zrp", KeptBytes(""), error)) << error;
    struct stat st;
    ASSERT_EQ(stat(root_.c_str(), &st), 0);
    // The folders made on the way by the writes are open to their owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((root_ + "/replays").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::vector<std::uint8_t> got;
    ASSERT_TRUE(plat::ReadUserFile("records.txt", 100, got, error)) << error;
    EXPECT_EQ(got, KeptBytes("second"));
    // The replays folder exists by now but is not listed, as only files are.
    EXPECT_EQ(plat::ListUserFiles(""), std::vector<std::string>{"records.txt"});  // no temporary left
    // The names come sorted: b.zrp was written before a.zrp.
    EXPECT_EQ(plat::ListUserFiles("replays"), (std::vector<std::string>{"a.zrp", "b.zrp"}));

    EXPECT_TRUE(plat::RemoveUserFile("replays/a.zrp"));
    EXPECT_FALSE(plat::RemoveUserFile("replays/a.zrp"));
    EXPECT_FALSE(plat::ReadUserFile("replays/a.zrp", 100, got, error));
    // The read returns false both for a missing file and for a refusal; the empty error is what
    // tells a caller that there was simply nothing there.
    EXPECT_EQ(error, "") << "a missing file is no error";
    EXPECT_EQ(plat::ListUserFiles("replays"), std::vector<std::string>{"b.zrp"});
}

// Without a folder, writing fails with a reason and listing gives nothing, so callers need no
// special case.
TEST_F(UserFilesTest, NothingKeptWithoutAFolder) {
    plat::detail::UseUserFolder("");
    std::string error;
    EXPECT_FALSE(plat::UserFilesAvailable());
    EXPECT_FALSE(plat::WriteUserFile("records.txt", KeptBytes("x"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(plat::ListUserFiles("").empty());
}

// Each case plants something in the folder, then a write and a read of one name must both be
// refused, and nothing outside the folder (the scratch's "outside" file) may change.
TEST_F(UserFilesTest, HostileNamesAndPlantsAreRefused) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string& root, const std::string& outside)> plant;
        bool writes;  // the write succeeds (replacing what was planted, never through it)
    };
    auto none = [](const std::string&, const std::string&) {};
    // The table keeps only a pointer to these 70 characters, so the string must outlive it.
    const std::string tooLong(70, 'a');
    const std::vector<Case> cases = {
        {"climbs out", "../outside", none, false},
        {"climbs out of a folder", "replays/../../outside", none, false},
        {"absolute", "/tmp/outside", none, false},
        {"hidden", ".records", none, false},
        {"empty part", "replays//x", none, false},
        {"three parts", "a/b/c", none, false},
        {"odd characters", "re cords;rm", none, false},
        {"too long", tooLong.c_str(), none, false},
        {"link at the file", "records.txt",
         [](const std::string& root, const std::string& outside) {
             // A write that followed this link would change the outside file; the right one puts a
             // regular file in the link's place.
             ASSERT_EQ(symlink(outside.c_str(), (root + "/records.txt").c_str()), 0);
         },
         true},
        {"link as the folder", "replays/x.zrp",
         [](const std::string& root, const std::string& outside) {
             // Cutting the last part off the outside path leaves the scratch directory, so through
             // this link x.zrp would land next to the outside file.
             ASSERT_EQ(symlink(outside.substr(0, outside.rfind('/')).c_str(), (root + "/replays").c_str()), 0);
         },
         false},
        {"folder in place of the file", "records.txt",
         [](const std::string& root, const std::string&) { ASSERT_EQ(mkdir((root + "/records.txt").c_str(), 0700), 0); },
         false},
        {"fifo in place of the file", "records.txt",
         [](const std::string& root, const std::string&) { ASSERT_EQ(mkfifo((root + "/records.txt").c_str(), 0600), 0); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, since a plant or a successful write of the case
        // before would get in the way.
        std::system(("rm -rf '" + root_ + "'").c_str());
        ASSERT_EQ(mkdir(root_.c_str(), 0700), 0);
        // The stream below sits in its own braces so that it is closed, and the text is on disk,
        // before anything is planted or read.
        const std::string outside = scratch_ + "/outside";
        { std::ofstream(outside) << "not the game's"; }
        c.plant(root_, outside);
        std::vector<std::uint8_t> got;
        std::string error;
        // The read comes before the write, because a successful write replaces the plant and the
        // read would then find a good file.
        EXPECT_FALSE(plat::ReadUserFile(c.name, 1000, got, error));
        EXPECT_FALSE(error.empty()) << "a refusal says why";
        EXPECT_EQ(plat::WriteUserFile(c.name, KeptBytes("game"), error), c.writes) << error;
        EXPECT_EQ(Slurp(outside), "not the game's");
        // Asked only where the write was refused; after a successful write there is a real file,
        // which could rightly be removed.
        if (!c.writes) EXPECT_FALSE(plat::RemoveUserFile(c.name));
    }
}

TEST_F(UserFilesTest, ReadsAreBoundedAndTheFolderNeverALink) {
    std::string error;
    // Round brackets matter: they make 5000 bytes of value 7, where braces would make a list of
    // two.
    ASSERT_TRUE(plat::WriteUserFile("big.zrp", std::vector<std::uint8_t>(5000, 7), error)) << error;
    std::vector<std::uint8_t> got;
    // The limit is inclusive: 5000 bytes pass a limit of 5000 and fail one of 4999. A file over it
    // is refused whole, not cut short, and got stays empty.
    EXPECT_FALSE(plat::ReadUserFile("big.zrp", 4999, got, error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(plat::ReadUserFile("big.zrp", 5000, got, error)) << error;

    // The kept folder itself a link to elsewhere: neither read nor written through.
    const std::string elsewhere = scratch_ + "/elsewhere";
    // The real folder moves away with its contents and a link takes its name. big.zrp can still be
    // reached by the old path, so only a check for the link can refuse it.
    ASSERT_EQ(rename(root_.c_str(), elsewhere.c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), root_.c_str()), 0);
    EXPECT_FALSE(plat::ReadUserFile("big.zrp", 5000, got, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(plat::WriteUserFile("records.txt", KeptBytes("x"), error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // big.zrp lies behind the link, so an empty list means the link was not followed.
    EXPECT_TRUE(plat::ListUserFiles("").empty());
    // The old file is still in the moved folder, and the refused write has not put records.txt
    // beside it.
    EXPECT_NE(access((elsewhere + "/big.zrp").c_str(), F_OK), -1);
    EXPECT_EQ(access((elsewhere + "/records.txt").c_str(), F_OK), -1);
}

}  // namespace

// The records among the player's files: each replay kept under a name of its own, the last
// fifty kept with every one an entry points at, the rest removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/os/UserStorage.h"
#include "records/RecordShelf.h"

namespace {

TEST(RecordShelf, KeepsTheLastFiftyReplaysAndEveryOneARecordPointsAt) {
    char pattern[] = "/tmp/zorble-shelf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    plat::detail::UseUserFolder(pattern);
    plat::detail::FixCalendar({2026, 12, 17, 15, 30, 12});  // every replay made in the same second
    RecordShelf shelf;
    std::vector<std::string> names;
    for (int i = 0; i < 53; ++i) {
        names.push_back(shelf.KeepReplay({static_cast<std::uint8_t>(i)}, i % 2 ? "2p" : "1p-hard"));
        ASSERT_FALSE(names.back().empty());
    }
    EXPECT_EQ(names[0], "replays/20261217-153012-1p-hard.zrp");
    EXPECT_EQ(names[1], "replays/20261217-153012_02-2p.zrp");
    shelf.Book().Enter(RecordTable::Hard, {"ONE", 10, "2026-12-17", names[1]});
    shelf.PruneReplays();
    std::vector<std::string> left = plat::ListUserFiles("replays");
    ASSERT_EQ(left.size(), RecordShelf::kReplaysKept + 1);
    EXPECT_EQ("replays/" + left[0], names[1]) << "the record's replay stays";
    EXPECT_EQ("replays/" + left[1], names[3]) << "the oldest others go";
    EXPECT_EQ("replays/" + left.back(), names.back());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(plat::ReadUserFile(names[40], 10, bytes, error)) << error;
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{40});
    plat::detail::UseUserFolder("");
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
}

// Two games open at once, each with the records as they were when it started: neither may
// write over what the other has saved since.
TEST(RecordShelf, TwoGamesAtOnceKeepEachOthersRecords) {
    char pattern[] = "/tmp/zorble-shelf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    plat::detail::UseUserFolder(pattern);
    RecordShelf first, second;
    EXPECT_TRUE(first.Book().Table(RecordTable::Normal).empty());
    EXPECT_TRUE(second.Book().Duels().empty());
    first.Change([](RecordBook& b) { b.Enter(RecordTable::Normal, {"ONE", 300, "2026-12-18", ""}); });
    second.Change([](RecordBook& b) {
        b.Enter(RecordTable::Normal, {"TWO", 500, "2026-12-18", ""});
        b.AddDuel({7, 9, "2026-12-18", ""});
    });
    first.Change([](RecordBook& b) { b.AddDuel({1, 2, "2026-12-18", ""}); });
    RecordShelf later;
    const std::vector<SoloRecord>& table = later.Book().Table(RecordTable::Normal);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].name, "TWO");
    EXPECT_EQ(table[1].name, "ONE");
    ASSERT_EQ(later.Book().Duels().size(), 2u);
    EXPECT_EQ(later.Book().Duels()[0].right, 1u) << "the newest first";

    // Whether a score enters is asked of the table as it stands now, not as first read.
    EXPECT_EQ(first.Book().PlaceFor(RecordTable::Normal, 400), 1);
    second.Change([](RecordBook& b) {
        for (std::size_t i = 0; i < RecordBook::kRecordsKept; ++i) b.Enter(RecordTable::Normal, {"TEN", 1000, "2026-12-18", ""});
    });
    EXPECT_EQ(first.FreshBook().PlaceFor(RecordTable::Normal, 400), -1);
    plat::detail::UseUserFolder("");
    std::system((std::string("rm -rf '") + pattern + "'").c_str());
}

}  // namespace

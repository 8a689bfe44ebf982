// The records' tables and their text: what is written reads back, a table keeps its ten best
// in order, and a damaged line costs only itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/RecordBook.h"

namespace {

// Every entry carries the same date, so only name, score and replay tell entries apart.
SoloRecord Solo(const char* name, std::uint32_t score, const char* replay = "") {
    return {name, score, "2026-12-17", replay};
}

TEST(RecordBook, TablesKeepTheTenBestEqualScoresInTheOrderMade) {
    RecordBook book;
    EXPECT_EQ(book.PlaceFor(RecordTable::Hard, 0), -1) << "no score, no record";
    // Scores rise from 100 to 1000, so each beats those before it and lands at place 0; the full
    // table then runs 1000, 900 and so on down to 100.
    for (std::uint32_t s = 1; s <= 10; ++s) ASSERT_EQ(book.Enter(RecordTable::Hard, Solo("AAA", s * 100)), 0);
    EXPECT_EQ(book.PlaceFor(RecordTable::Hard, 100), -1) << "below or equal to the tenth";
    // Places count from 0: 1000, 900, 800, 700, 600 and the older 500 stand above, so the new 500
    // takes place 6 and pushes the 100 out.
    EXPECT_EQ(book.Enter(RecordTable::Hard, Solo("NEW", 500)), 6) << "below the 500 already there";
    ASSERT_EQ(book.Table(RecordTable::Hard).size(), RecordBook::kRecordsKept);
    EXPECT_EQ(book.Table(RecordTable::Hard)[6].name, "NEW");
    EXPECT_EQ(book.Table(RecordTable::Hard).back().score, 200u) << "the lowest went";
    EXPECT_TRUE(book.Table(RecordTable::Normal).empty()) << "each table its own";

    // The first number of a duel fills right, the second left. Adding 1 to 25 leaves 25 down to 6,
    // so the five oldest are dropped.
    for (std::uint32_t d = 1; d <= 25; ++d) book.AddDuel({d, 0, "2026-12-17", ""});
    ASSERT_EQ(book.Duels().size(), RecordBook::kDuelsKept);
    EXPECT_EQ(book.Duels().front().right, 25u) << "the newest first";
    EXPECT_EQ(book.Duels().back().right, 6u);
}

TEST(RecordBook, WhatIsWrittenReadsBack) {
    RecordBook book;
    book.lastName = "ZED.!";
    book.Enter(RecordTable::Normal, Solo("ALICE", 1464, "replays/20261217-153012-1p-normal.zrp"));
    book.Enter(RecordTable::Normal, Solo("BOB", 1464));
    // The largest score 32 bits can hold must survive the trip; one more is refused among the
    // damaged lines below.
    book.Enter(RecordTable::HardZorbles, Solo("C-3?", 4294967295u));
    book.AddDuel({4448, 2050, "2026-12-16", "replays/a.zrp"});
    book.AddDuel({10, 20, "2026-12-17", ""});
    RecordBook back;
    std::vector<std::string> skipped;
    ASSERT_TRUE(RecordBook::Parse(book.Format(), back, skipped));
    EXPECT_TRUE(skipped.empty());
    // Comparing the two texts covers everything Format writes, order included; the checks after it
    // pin single values, in case writing and reading share a mistake.
    EXPECT_EQ(back.Format(), book.Format());
    EXPECT_EQ(back.lastName, "ZED.!");
    EXPECT_EQ(back.Table(RecordTable::Normal)[0].name, "ALICE");
    EXPECT_TRUE(back.Keeps("replays/20261217-153012-1p-normal.zrp"));
    EXPECT_TRUE(back.Keeps("replays/a.zrp"));
    EXPECT_FALSE(back.Keeps("replays/b.zrp"));
    // The duel added last is still first: reading back must not turn the newest-first order
    // around.
    EXPECT_EQ(back.Duels()[0].left, 20u);
}

TEST(RecordBook, DamagedLinesAreSkippedOneByOne) {
    struct Case {
        const char* line;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"solo easy 100 ABC 2026-12-17 -", "no such table"},
        {"solo normal 12x ABC 2026-12-17 -", "not a score"},
        {"solo normal 4294967296 ABC 2026-12-17 -", "not a score"},
        {"solo normal 100 ab 2026-12-17 -", "not a name"},
        {"solo normal 100 TOOLONGNAME 2026-12-17 -", "not a name"},
        {"solo normal 100 ABC 2026-13-01 -", "not a date"},
        {"solo normal 100 ABC 2026-12-17 ../../etc/passwd", "not a replay's name"},
        {"solo normal 100 ABC 2026-12-17 replays/../x.zrp", "not a replay's name"},
        {"solo normal 100 ABC 2026-12-17", "not an entry"},
        {"duel 1 2 2026-12-17 /tmp/x.zrp", "not a replay's name"},
        {"name a b", "not an entry"},
        {"name \x1b[2J", "not a name"},
        {"\xff\xfe garbage", "not an entry"},
    };
    std::string text = "zorble-records 1\r\nsolo hard 300 GOOD 2026-12-17 -\r\n";
    for (const Case& c : cases) text += std::string(c.line) + "\n";
    // A good entry after the damaged ones shows that reading goes on to the end.
    text += "duel 5 6 2026-12-17 -\n";
    RecordBook book;
    std::vector<std::string> skipped;
    ASSERT_TRUE(RecordBook::Parse(text, book, skipped));
    ASSERT_EQ(skipped.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(skipped[i], "line " + std::to_string(i + 3) + ": " + cases[i].why) << cases[i].line;
    ASSERT_EQ(book.Table(RecordTable::Hard).size(), 1u);
    EXPECT_EQ(book.Table(RecordTable::Hard)[0].name, "GOOD");
    ASSERT_EQ(book.Duels().size(), 1u);

    // Without the header as its first line the text is refused whole, though a good entry follows.
    EXPECT_FALSE(RecordBook::Parse("[settings]\nsolo hard 300 GOOD 2026-12-17 -\n", book, skipped))
        << "a file that is not ours";
    EXPECT_FALSE(RecordBook::Parse("zorble-records 2\n", book, skipped)) << "nor a later version's";
    EXPECT_TRUE(RecordBook::Parse("", book, skipped)) << "an empty file is an empty book";
}

}  // namespace

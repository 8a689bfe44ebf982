// Key hold counters and the title's auto-repeat rule.
#include <gtest/gtest.h>

#include "base/MatchState.h"
#include "platform/offscreen/Offscreen.h"
#include "base/Input.h"

TEST(KeyHold, CountsConsecutivePassesAndDropsToZeroOnRelease) {
    plat::offscreen::SetKey(KEY_Z, true);
    plat::offscreen::SetKey(KEY_UP, true);
    SampleKeys();
    EXPECT_EQ(KeyHold[KEY_Z], 1);
    EXPECT_EQ(KeyHold[KEY_UP], 1);  // two keys pressed in one pass both read 1
    SampleKeys();
    SampleKeys();
    EXPECT_EQ(KeyHold[KEY_Z], 3);
    plat::offscreen::SetKey(KEY_Z, false);
    SampleKeys();
    EXPECT_EQ(KeyHold[KEY_Z], 0);
    EXPECT_EQ(KeyHold[KEY_UP], 4);
    plat::offscreen::SetKey(KEY_Z, true);
    SampleKeys();
    EXPECT_EQ(KeyHold[KEY_Z], 1);  // pressed anew: fresh again
}

TEST(KeyHold, AutoRepeatFiresOnThe1st24th32ndPassOfAHold) {
    std::vector<int> fired;
    for (int hold = 0; hold <= 48; ++hold)
        if (KeyRepeats(hold)) fired.push_back(hold);
    EXPECT_EQ(fired, (std::vector<int>{1, 24, 32, 40, 48}));
}

// Two rollback sessions joined by a lagging, reordering channel of inputs: whatever the lag,
// both sides finalise the same passes with the same inputs and checksums as a plain run of
// the true inputs, and no sound plays twice
// (a wrong guess may have made one the final passes lack).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "ToyGame.h"
#include "online/Session.h"

namespace {

using online::Input;
using online::Session;
using online::Side;

struct Sent {
    int arrives;  // frame
    std::uint32_t pass;
    Input input;
};

struct Lag {
    int delay, maxPrediction, fewest, most;  // lag in frames, drawn per message
};

class Pair {
public:
    explicit Pair(const Lag& lag)
        : lag_(lag),
          sessions_{Session(toys_[0], {Side::One, lag.delay, lag.maxPrediction}),
                    Session(toys_[1], {Side::Two, lag.delay, lag.maxPrediction})} {
        for (auto& s : sessions_) s.Start();
    }

    // One frame on both sides: deliver what has arrived, advance, send the last 40 own inputs.
    void Frame(bool pressing) {
        for (int side = 0; side < 2; ++side) {
            auto& inbox = channel_[1 - side];
            for (auto it = inbox.begin(); it != inbox.end();) {
                if (it->arrives > frame_) { ++it; continue; }
                EXPECT_TRUE(sessions_[side].AddRemoteInput(it->pass, it->input)) << it->pass;
                it = inbox.erase(it);
            }
            Session& s = sessions_[side];
            const Input own = pressing ? static_cast<Input>(random_() % 3 == 0) : 0;
            if (s.Advance(own) == Session::Step::Played) truth_[side].push_back(own);
            const std::uint32_t through = s.OwnThrough();
            for (std::uint32_t pass = through > 40 ? through - 40 : 1; pass <= through; ++pass) {
                const int lag = lag_.fewest + static_cast<int>(random_() % (lag_.most - lag_.fewest + 1));
                channel_[side].push_back({frame_ + lag, pass, s.OwnInput(pass)});
            }
        }
        ++frame_;
    }

    Lag lag_;
    ToyGame toys_[2];
    Session sessions_[2];
    std::vector<Sent> channel_[2];  // sent by side
    std::vector<Input> truth_[2];   // own inputs taken, from pass delay + 1
    std::mt19937 random_{7};
    int frame_ = 0;
};

TEST(Session, BothSidesFinaliseThePlainRunWhateverTheLag) {
    const Lag lags[] = {{2, 8, 0, 0}, {2, 8, 3, 3}, {0, 8, 1, 6}, {8, 8, 0, 12}, {2, 1, 2, 5}, {3, 4, 0, 9}};
    for (const Lag& lag : lags) {
        SCOPED_TRACE(testing::Message() << "delay " << lag.delay << " prediction " << lag.maxPrediction
                                        << " lag " << lag.fewest << ".." << lag.most);
        Pair pair(lag);
        for (int i = 0; i < 600; ++i) pair.Frame(true);
        for (int i = 0; i < 200; ++i) pair.Frame(false);
        const std::uint32_t last = std::min(pair.sessions_[0].ConfirmedPass(), pair.sessions_[1].ConfirmedPass());
        ASSERT_GT(last, 500u);

        ToyGame plain;
        std::vector<ToyGame::Final> expected;
        for (std::uint32_t pass = 1; pass <= last; ++pass) {
            online::PassInputs inputs;
            for (int side = 0; side < 2; ++side)
                if (pass > static_cast<std::uint32_t>(lag.delay))
                    inputs.of[side] = pair.truth_[side][pass - lag.delay - 1];
            plain.Play(pass, inputs, false);
            expected.push_back({pass, inputs, plain.Checksum()});
        }
        for (int side = 0; side < 2; ++side) {
            ToyGame& toy = pair.toys_[side];
            EXPECT_EQ(toy.badSlots, 0);
            toy.finals.resize(last);
            EXPECT_TRUE(toy.finals == expected) << "side " << side;
            std::uint32_t sum = 0;
            EXPECT_TRUE(pair.sessions_[side].ChecksumOf(last, sum));
            EXPECT_EQ(sum, expected.back().checksum);
            std::vector<std::uint32_t> heard = toy.sounds;
            std::sort(heard.begin(), heard.end());
            EXPECT_EQ(std::adjacent_find(heard.begin(), heard.end()), heard.end()) << "a sound played twice";
            if (lag.most > 0) {
                EXPECT_GT(pair.sessions_[side].PassesPlayedAgain(), 0u);
            }
        }
    }
}

TEST(Session, GuessesNoFurtherThanItsWindow) {
    ToyGame toy;
    Session s(toy, {Side::One, 2, 3});
    s.Start();
    int played = 0;
    for (int i = 0; i < 20; ++i) played += s.Advance(online::kSword) == Session::Step::Played;
    EXPECT_EQ(played, 2 + 3);  // the known empty passes, then three guessed
    EXPECT_EQ(s.ConfirmedPass(), 2u);
    EXPECT_TRUE(s.AddRemoteInput(3, 0));
    EXPECT_EQ(s.Advance(0), Session::Step::Played);
    EXPECT_EQ(s.ConfirmedPass(), 3u);
}

TEST(Session, RefusesInputsNoOtherSideCanHaveSent) {
    ToyGame toy;
    Session s(toy, {Side::Two, 2, 8});
    s.Start();
    for (int i = 0; i < 5; ++i) s.Advance(0);
    const std::uint32_t played = s.Played();
    struct Case {
        std::uint32_t pass;
        Input input;
        bool taken;
    } cases[] = {
        {0, 1, false},
        {played + 1000, 1, false},
        {0xffffffffu, 1, false},
        {played + online::kMostPrediction + 2 * online::kMostDelay + 2, 0, true},
        {played + online::kMostPrediction + 2 * online::kMostDelay + 3, 0, false},
        {1, 1, true},  // known to be empty already: ignored
        {3, 0xfe, true},
        {3, 1, true},  // already known: ignored
    };
    for (const Case& c : cases) EXPECT_EQ(s.AddRemoteInput(c.pass, c.input), c.taken) << c.pass;
    s.Advance(0);
    ASSERT_GE(toy.finals.size(), 3u);
    EXPECT_EQ(toy.finals[0].inputs.of[0], 0);  // side One's (the other's) empty first pass
    EXPECT_EQ(toy.finals[2].inputs.of[0], 0);  // unknown buttons masked, then the later copy ignored
    EXPECT_EQ(s.OtherThrough(), 3u);
    EXPECT_EQ(toy.badSlots, 0);
}

}  // namespace

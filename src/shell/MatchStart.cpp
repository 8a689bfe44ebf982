/*
 * Copies the state a match begins with into a replay::Start, and back out of one. Much of it
 * travels in the array shared by position alone: slots 0 to 11 hold shared globals, 12 to 18
 * player1's fields and 19 to 25 player2's. The capturing and applying sides must therefore keep
 * the same order. Applying comes after the match's Init so that the recorded values replace what
 * Init set.
 */
#include "shell/MatchStart.h"

#include <tuple>

#include "base/Input.h"
#include "base/MatchState.h"
#include "match/GameMgr_C.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "platform/Settings.h"
#include "shell/FrameRateMeter.h"

namespace {

constexpr int kShared = 12;     // the shared globals, then each swordsman's fields
constexpr int kSwordsman = 7;
// 12 + 2 * 7 = 26 slots: a field added on one side without room in replay::Start stops the build.
static_assert(kShared + 2 * kSwordsman == std::tuple_size_v<decltype(replay::Start::shared)>);

// A swordsman's Init leaves his timers and cells as they were, and his swing reads its cell.
template <typename Player>
void PutSwordsman(const Player& p, std::int32_t* out) {
    // The order must be that of TakeSwordsman. All are plain ints, so two swapped here would
    // compile and put one timer's value into another.
    const int fields[kSwordsman] = {p.pressCount, p.swingTimer, p.swingCell, p.rapidTimer,
                                    p.rapidCell,  p.idleTimer,  p.idleCell};
    for (int i = 0; i < kSwordsman; ++i) out[i] = fields[i];
}

template <typename Player>
void TakeSwordsman(Player& p, const std::int32_t* in) {
    int* fields[kSwordsman] = {&p.pressCount, &p.swingTimer, &p.swingCell, &p.rapidTimer,
                               &p.rapidCell,  &p.idleTimer,  &p.idleCell};
    for (int i = 0; i < kSwordsman; ++i) *fields[i] = in[i];
}

}  // namespace

replay::Start CaptureMatchStart(std::uint32_t seed, const GameMgr_C& match) {
    replay::Start start;
    start.seed = seed;
    start.english = plat::TheSettings().language == plat::Language::English;
    start.playMode = static_cast<std::uint8_t>(PlayMode);
    start.difficulty = static_cast<std::uint8_t>(Difficulty);
    start.variant = static_cast<std::uint8_t>(CreatureVariant);
    start.frameRate = FrameRate;
    const FrameRateInterval interval = SavedFrameRate();
    start.clockStart = interval.stamp;
    start.ratePasses = static_cast<std::uint32_t>(interval.passes);
    start.shared = {static_cast<int>(MatchPhase), static_cast<int>(P1State), static_cast<int>(P2State),
                    ComboCount, LivesLeft, BlastTimerP1, BlastTimerP2, P1SwingFrames, P2SwingFrames, P1BladeOut,
                    P2BladeOut, TargetInZone};
    PutSwordsman(*match.player1, start.shared.data() + kShared);
    PutSwordsman(*match.player2, start.shared.data() + kShared + kSwordsman);
    start.timeLeft = TimeLeft;
    for (int i = 0; i < 256; ++i) start.keyHold[i] = static_cast<std::uint32_t>(KeyHold[i]);
    return start;
}

void ApplyMatchStart(const replay::Start& start, GameMgr_C& match) {
    // The seed, language, play mode and difficulty in start are not set here.
    CreatureVariant = static_cast<Variant>(start.variant);
    FrameRate = start.frameRate;
    // The measuring interval goes on from its recorded stamp and pass count, not from the moment
    // the replay is opened.
    RestoreFrameRate({start.clockStart, static_cast<int>(start.ratePasses)});
    const auto& v = start.shared;
    MatchPhase = static_cast<Phase>(v[0]);
    P1State = static_cast<Stance>(v[1]);
    P2State = static_cast<Stance>(v[2]);
    ComboCount = v[3];
    LivesLeft = v[4];
    BlastTimerP1 = v[5];
    BlastTimerP2 = v[6];
    P1SwingFrames = v[7];
    P2SwingFrames = v[8];
    P1BladeOut = v[9];
    P2BladeOut = v[10];
    TargetInZone = v[11];
    TakeSwordsman(*match.player1, v.data() + kShared);
    TakeSwordsman(*match.player2, v.data() + kShared + kSwordsman);
    TimeLeft = start.timeLeft;
    // Whole counts matter, not just up or down: a key recorded at 5 goes on to 6 if still held,
    // where a count begun afresh would read 1, a new press.
    for (int i = 0; i < 256; ++i) KeyHold[i] = static_cast<int>(start.keyHold[i]);
}

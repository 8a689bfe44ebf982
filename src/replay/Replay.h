// A replay: what a run or a match read from the keys, the clock and the "anything down" test,
// with the state it started from and checksums of the match state to play it back against.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// A run is zorble-sim's whole run from start-up; a match is one match of the real game, from
// the pass it starts to the pass it is over.
enum class Kind : std::uint8_t { Run = 1, Match = 2 };
// How a run ended: the game quit, the window was closed, or the pass limit was reached.
enum class RunEnd : std::uint8_t { Quit = 0, Closed = 1, Passes = 2 };

// A state checksum is kept at every pass that is a multiple of this, and at the end.
constexpr int kCheckEvery = 60;

// Where the game stood when the recording began.
struct Start {
    std::uint32_t seed = 1;
    std::uint32_t fps = 60;         // run: the simulated display rate
    std::uint32_t clockStart = 0;   // run: the clock's first reading; match: the frame-rate stamp
    bool english = false;
    bool settingsScreen = false;    // run: the shell's comforts were on
    std::uint8_t playMode = 0;      // match: PlayMode (0, 2), Difficulty (1, 2), CreatureVariant (0, 1)
    std::uint8_t difficulty = 0;
    std::uint8_t variant = 0;
    double frameRate = 0;           // match: FrameRate and the frame-rate interval's passes
    std::uint32_t ratePasses = 0;
    // match: the rest of the shared match state as the match's start left it (the shell says
    // which, in its order): what a match does not set up afresh carries in from before.
    std::array<std::int32_t, 26> shared{};
    double timeLeft = 0;
    std::array<std::uint32_t, 256> keyHold{};  // match: the hold counters carried in
};

struct Replay {
    Kind kind = Kind::Run;
    std::string gameVersion;
    std::uint32_t dataChecksum = 0;
    Start start;
    RunEnd end = RunEnd::Quit;
    std::uint32_t passes = 0;  // passes whose Update ran
    std::uint32_t scoreP1 = 0;
    std::uint32_t scoreP2 = 0;
    std::uint32_t finalChecksum = 0;
    std::vector<std::uint8_t> stream;  // the passes' inputs, as ReplayWriter codes them
};

}  // namespace replay

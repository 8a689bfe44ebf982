// What rollback needs of the game, and the words both share: each side plays its own presses at
// once and guesses the other's (its last input again); when the other's real input for an
// earlier pass arrives and differs, the state before that pass is put back and the passes since
// are played again, unseen.
#pragma once
#include <cstdint>

namespace online {

// Side One is the right-hand player and creates the room; side Two is the left-hand player
// and joins it.
enum class Side : std::uint8_t { One = 0, Two = 1 };
inline Side Other(Side s) { return s == Side::One ? Side::Two : Side::One; }
inline int Index(Side s) { return static_cast<int>(s); }

// One side's buttons in one pass.
using Input = std::uint8_t;
constexpr Input kSword = 1;  // the side's sword key is down
constexpr Input kKnownButtons = kSword;

struct PassInputs {
    Input of[2] = {0, 0};  // by Index(side)
};

// The passes that can be put back: the prediction window and the pass about to be played.
constexpr int kMostPrediction = 8;
constexpr int kMostDelay = 8;
constexpr int kStateSlots = kMostPrediction + 2;

class RollbackGame {
public:
    virtual ~RollbackGame() = default;
    // The handshake is over: the match starts from seed (side One's), before the rollback
    // keeps its first state.
    virtual void Begin(std::uint32_t seed) { (void)seed; }
    // The state as it stands before the next pass, kept in / put back from slot
    // 0 .. kStateSlots - 1.
    virtual void Save(int slot) = 0;
    virtual void Load(int slot) = 0;
    // Plays pass `pass` (1, 2, ...). again: the pass is played once more after a rollback,
    // unseen; a sound it starts that already played must not play twice.
    virtual void Play(std::uint32_t pass, const PassInputs& inputs, bool again) = 0;
    // The state's checksum after the pass just played.
    virtual std::uint32_t Checksum() = 0;
    // Pass `pass` is final: its last Play had both sides' real inputs. Called once per pass, in
    // order, possibly well after that Play (the game keeps what it needs of each play in its
    // own ring of kStateSlots, by pass % kStateSlots).
    virtual void Confirmed(std::uint32_t pass) = 0;
};

}  // namespace online

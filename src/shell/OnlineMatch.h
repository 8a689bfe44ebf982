// An online match on this machine: the game played through the rollback, one pass at a time on
// a steady 60-a-second schedule, with this side's sword from the keys and the other side's from
// the network; its end kept (replay, result) once both sides' inputs up to it are known.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/ReplayTap.h"
#include "online/Peer.h"
#include "shell/GameSnapshot.h"
#include "shell/OnlineUnderWay.h"

// How the host watches the match (zorble-sim's trace). Slots are pass % online::kStateSlots.
struct OnlineObserver {
    void (*started)() = nullptr;                              // the match's start state is set
    void (*played)(std::uint32_t pass, int slot) = nullptr;   // a pass was just played (again)
    void (*final)(std::uint32_t pass, int slot) = nullptr;    // that pass's last play stands
};
extern OnlineObserver g_onlineObserver;

// Both machines' games read the same clock: 60 passes a second from the match's start,
// whatever the displays do.
constexpr std::uint32_t kOnlinePassesASecond = 60;
std::uint32_t OnlineClock(std::uint32_t pass);

class OnlineMatch final : public online::RollbackGame, public ReplayTap::Feed {
public:
    struct Setup {
        online::PeerConfig peer;
        // Which keys are this side's sword: its own Shift only (zorble-sim), or any sword key
        // on the keyboard or a pad (a player alone at the machine).
        bool anySwordKey = true;
        std::uint32_t fps = kOnlinePassesASecond;  // passes played a second of real time
        std::uint32_t (*now)() = nullptr;  // the real clock, in ms
        // This side's input for a pass; none: the keys as they are now.
        online::Input (*ownInput)(std::uint32_t pass) = nullptr;
    };
    enum class Stage {
        Meeting,   // connecting, waiting for the other player, shaking hands
        Playing,   // the match runs
        Over,      // its end is final: the result screen, outside the rollback
        Failed,    // ended early: Why() says why
    };

    // A player at this machine's window or page: hosting (side One, a fresh seed) or joining, on
    // the real clock. Once the game has started (its data's checksum is known).
    static Setup ForPlayer(bool host);

    OnlineMatch(online::Transport& link, const Setup& setup);
    ~OnlineMatch() override;

    // Once a displayed frame: plays the passes now due. true when the frame has a new picture
    // (Paint draws it).
    bool Frame();
    void Paint();
    // Leaving by choice: tells the other side.
    void Leave();
    // Once a frame after the end: this side's inputs are sent until the other side holds them
    // all up to the end, so that it can finish the match too (3 s at most).
    void AfterEnd();
    bool Settled() const { return stage_ == Stage::Failed || (stage_ == Stage::Over && !lingering_); }

    Stage Now() const { return stage_; }
    online::Peer::Ending Why() const { return peer_.Why(); }
    std::uint32_t DesyncPass() const { return peer_.DesyncPass(); }
    std::uint32_t EndPass() const { return endPass_; }
    int RoundTripMs() const { return peer_.RoundTripMs(); }
    // How the meeting stands (while Meeting) and the relay's reason for a refusal.
    online::Transport::Status Meeting() const { return meeting_; }
    const char* RefusedWhy() const { return link_.Why(); }
    // Whether the match itself had begun when it ended early.
    bool Begun() const { return begun_; }

    // The rollback's side.
    void Begin(std::uint32_t seed) override;
    void Save(int slot) override;
    void Load(int slot) override;
    void Play(std::uint32_t pass, const online::PassInputs& inputs, bool again) override;
    std::uint32_t Checksum() override;
    void Confirmed(std::uint32_t pass) override;

    // The replay tap's side: the keys and clock of the pass being played.
    void Keys(std::uint8_t down[256]) override;
    std::uint32_t Millis() override;

private:
    void Finish();
    // Ended early after the match began: its replay and result as far as it went, for the
    // players to look into.
    void KeepWhatWasPlayed();
    online::Input OwnInput() const;

    Setup setup_;
    online::Transport& link_;
    online::Peer peer_;
    online::Transport::Status meeting_ = online::Transport::Status::Opening;
    bool begun_ = false;
    Stage stage_ = Stage::Meeting;
    std::unique_ptr<GameSnapshot[]> states_;  // by slot
    GameSnapshot frame_;                      // the picture's state, put back after painting
    bool endedIn_[online::kStateSlots] = {};  // the match ended in this slot's pass
    std::uint32_t endSum_[online::kStateSlots] = {};
    online::PassInputs inputs_;  // of the pass being played
    std::uint32_t pass_ = 0;     // the pass being played
    std::uint32_t startMs_ = 0;  // the real clock as the match started
    std::uint64_t framesRun_ = 0;
    std::uint32_t endPass_ = 0;
    std::uint32_t finalEnd_ = 0;  // the pass the match ended in, once final
    bool lingering_ = false;
    std::uint32_t endMs_ = 0;
    bool ran_[online::kStateSlots] = {};  // the game ran in this slot's pass (not after its end)
};

// Its room's code, shown while waiting for the other player.
extern std::string g_onlineRoom;

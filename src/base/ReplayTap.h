// The game reads its inputs here: the keys (after the key bindings, as the roles' scan codes),
// the clock and the "anything down" test. Off, each read goes to the platform; recording, what
// was read is also kept; playing, exactly what was kept is read back instead.
#pragma once
#include <cstddef>
#include <cstdint>

#include "replay/Replay.h"
#include "replay/StreamReader.h"
#include "replay/StreamWriter.h"

class ReplayTap {
public:
    enum class Mode { Off, Recording, Playing };

    // What an online match reads instead of the platform: both players' keys as the rollback
    // has them for the pass, and a clock that steps the same on both machines.
    class Feed {
    public:
        virtual ~Feed() = default;
        virtual void Keys(std::uint8_t down[256]) = 0;
        virtual std::uint32_t Millis() = 0;
    };
    // nullptr: the platform again.
    void SetFeed(Feed* feed) { feed_ = feed; }

    // Everything a pass changes here, for a rollback to put back (a recording's stream too).
    struct Mark {
        Mode mode = Mode::Off;
        std::uint32_t pass = 0;
        std::uint8_t keys[256] = {};
        int any = 0;
        bool held = false;
        std::uint32_t clock = 0;
        replay::StreamWriter::Mark written;
        replay::StreamReader reader{nullptr, 0, 0};
        bool disagreed = false;
        std::uint32_t disagreedAt = 0;
    };
    void Save(Mark& mark) const;
    void Restore(const Mark& mark);

    // From now on, what the game reads is kept; the next keyboard sampling is pass 1. keysDown:
    // the keys down at the last sampling (none at start-up).
    void StartRecording(std::size_t capacity, std::uint32_t firstClock, const std::uint8_t keysDown[256]);
    // From now on, the game reads replay's inputs; replay must outlive the playing.
    void StartPlaying(const replay::Replay& replay);
    void Stop() { mode_ = Mode::Off; }
    // The state checksum kept every 60 passes and at the end (the shell's).
    void SetChecksum(std::uint32_t (*sum)()) { checksum_ = sum; }
    std::uint32_t Checksum() const { return checksum_ ? checksum_() : 0; }
    Mode Current() const { return mode_; }
    bool PlayingMatch() const { return mode_ == Mode::Playing && playing_->kind == replay::Kind::Match; }

    void ReadKeys(std::uint8_t down[256]);  // begins a pass
    std::uint32_t Millis();
    int AnyInputDown();
    // Playing a match: true when the game stood still in this pass as it was recorded (the
    // settings screen or how-to-play held it); the scenes do not update then.
    bool ReplayedHold();
    // Playing: the recording read the clock next, in this pass.
    bool ClockReadDue() const;
    // This pass the comforts held the game (true) or let it play.
    void Held(bool held);
    void EndPass();  // the pass's Update is over

    std::uint32_t Pass() const { return pass_; }
    const replay::StreamWriter& Recorded() const { return writer_; }
    // Playing: whether the play left the replay, and the first pass where it did.
    bool Disagreed() const { return disagreed_; }
    std::uint32_t DisagreedAt() const { return disagreedAt_; }
    // Playing: the final checksum compared (a disagreement is kept as at the last pass).
    void CheckFinal(std::uint32_t sum);

private:
    void SourceKeys(std::uint8_t down[256]);
    std::uint32_t SourceMillis();
    int SourceAny();
    bool NextIs(replay::StreamEvent::What what, replay::StreamEvent& out);
    void Disagree();

    Mode mode_ = Mode::Off;
    Feed* feed_ = nullptr;
    std::uint32_t (*checksum_)() = nullptr;
    std::uint32_t pass_ = 0;
    std::uint8_t keys_[256] = {};  // the keys as last kept or played
    int any_ = 0;
    bool held_ = false;
    std::uint32_t clock_ = 0;
    replay::StreamWriter writer_;
    const replay::Replay* playing_ = nullptr;
    replay::StreamReader reader_{nullptr, 0, 0};
    bool disagreed_ = false;
    std::uint32_t disagreedAt_ = 0;
};

extern ReplayTap g_replayTap;

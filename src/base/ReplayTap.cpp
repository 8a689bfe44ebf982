/*
 * Passes the game's input reads through, records them, or answers them from a replay. ReadKeys
 * opens a pass by raising pass_, the other reads are filed under that number, and EndPass closes
 * it with a checksum when one is due. Keys, the any-input flag and the hold are kept as changes
 * only, while every clock read is kept with its value. Playing takes events strictly in stream
 * order, and a mismatch is noted without stopping the play.
 */
#include "base/ReplayTap.h"

#include <cstring>

#include "platform/Input.h"
#include "platform/Window.h"

ReplayTap g_replayTap;

using replay::StreamEvent;
using What = replay::StreamEvent::What;

// keysDown is the baseline for the first pass's changes. Its entries must be 0 or 1, because
// ReadKeys compares them with exactly those values.
void ReplayTap::StartRecording(std::size_t capacity, std::uint32_t firstClock, const std::uint8_t keysDown[256]) {
    mode_ = Mode::Recording;
    pass_ = 0;
    std::memcpy(keys_, keysDown, sizeof keys_);
    any_ = 0;
    held_ = false;
    writer_.Begin(capacity, firstClock);
}

void ReplayTap::StartPlaying(const replay::Replay& replay) {
    mode_ = Mode::Playing;
    playing_ = &replay;
    reader_ = replay::StreamReader(replay.stream.data(), replay.stream.size(), replay.start.clockStart);
    pass_ = 0;
    // Hold counters shrink to 0 or 1 so that each key event can flip the state with an XOR.
    for (int i = 0; i < 256; ++i) keys_[i] = replay.start.keyHold[i] != 0 ? 1 : 0;
    any_ = 0;
    held_ = false;
    clock_ = replay.start.clockStart;
    disagreed_ = false;
    disagreedAt_ = 0;
}

// The feed, the checksum function and playing_ are not in the mark, so a mark taken while playing
// fits only as long as the same replay is set.
void ReplayTap::Save(Mark& mark) const {
    mark.mode = mode_;
    mark.pass = pass_;
    std::memcpy(mark.keys, keys_, sizeof keys_);
    mark.any = any_;
    mark.held = held_;
    mark.clock = clock_;
    mark.written = writer_.Here();
    mark.reader = reader_;
    mark.disagreed = disagreed_;
    mark.disagreedAt = disagreedAt_;
}

void ReplayTap::Restore(const Mark& mark) {
    mode_ = mark.mode;
    pass_ = mark.pass;
    std::memcpy(keys_, mark.keys, sizeof keys_);
    any_ = mark.any;
    held_ = mark.held;
    clock_ = mark.clock;
    writer_.Rewind(mark.written);
    reader_ = mark.reader;
    disagreed_ = mark.disagreed;
    disagreedAt_ = mark.disagreedAt;
}

void ReplayTap::SourceKeys(std::uint8_t down[256]) {
    if (feed_)
        feed_->Keys(down);
    else
        plat::GetKeyStates(down);
}

std::uint32_t ReplayTap::SourceMillis() { return feed_ ? feed_->Millis() : plat::Millis(); }

// Fed, the keys of the pass are all there is.
int ReplayTap::SourceAny() {
    if (!feed_) return plat::AnyInputDown();
    std::uint8_t down[256];
    feed_->Keys(down);
    for (std::uint8_t d : down)
        if (d != 0) return 1;
    return 0;
}

void ReplayTap::Disagree() {
    // Only the first mismatch is kept, since later ones may merely follow from it.
    if (disagreed_) return;
    disagreed_ = true;
    disagreedAt_ = pass_;
}

// The next event when it is of this pass and of that kind.
bool ReplayTap::NextIs(What what, StreamEvent& out) {
    // An event of another kind stays in the stream and hides those behind it, so the play must
    // read in the recorded order.
    if (!reader_.Peek(out) || out.pass != pass_ || out.what != what) return false;
    reader_.Next(out);
    return true;
}

void ReplayTap::ReadKeys(std::uint8_t down[256]) {
    ++pass_;
    switch (mode_) {
        case Mode::Off: SourceKeys(down); return;
        case Mode::Recording:
            SourceKeys(down);
            for (int i = 0; i < 256; ++i) {
                const std::uint8_t now = down[i] != 0 ? 1 : 0;
                if (now == keys_[i]) continue;
                keys_[i] = now;
                writer_.Key(pass_, i);
            }
            return;
        case Mode::Playing: {
            // An event means "changed": a key at 0 goes to 1 on its first event and back to 0 on
            // its next.
            StreamEvent e;
            while (NextIs(What::Key, e)) keys_[e.value] ^= 1;
            std::memcpy(down, keys_, sizeof keys_);
            return;
        }
    }
}

std::uint32_t ReplayTap::Millis() {
    switch (mode_) {
        case Mode::Off: return SourceMillis();
        case Mode::Recording: {
            const std::uint32_t ms = SourceMillis();
            writer_.Clock(pass_, ms);
            return ms;
        }
        case Mode::Playing: {
            // Without a matching event clock_ keeps its last value, so the game sees time stand
            // still.
            StreamEvent e;
            if (NextIs(What::Clock, e))
                clock_ = e.value;
            else
                Disagree();  // the game reads the clock where the recording did not
            return clock_;
        }
    }
    return 0;
}

int ReplayTap::AnyInputDown() {
    switch (mode_) {
        case Mode::Off: return SourceAny();
        case Mode::Recording: {
            const int any = SourceAny() != 0 ? 1 : 0;
            if (any != any_) writer_.Any(pass_);
            any_ = any;
            return any;
        }
        case Mode::Playing: {
            StreamEvent e;
            if (NextIs(What::Any, e)) any_ ^= 1;
            return any_;
        }
    }
    return 0;
}

bool ReplayTap::ReplayedHold() {
    if (mode_ != Mode::Playing) return false;
    StreamEvent e;
    if (NextIs(What::Hold, e)) held_ = !held_;
    // The hold is tracked for every kind of replay but reported only for a match.
    return held_ && PlayingMatch();
}

bool ReplayTap::ClockReadDue() const {
    StreamEvent e;
    return mode_ == Mode::Playing && reader_.Peek(e) && e.pass == pass_ && e.what == What::Clock;
}

void ReplayTap::Held(bool held) {
    if (mode_ == Mode::Recording && held != held_) writer_.Hold(pass_);
    // ReplayedHold has to run earlier in the pass, as it applies the recorded change to held_ that
    // is compared here.
    if (mode_ == Mode::Playing && held != held_) Disagree();
    held_ = held;
}

void ReplayTap::EndPass() {
    if (mode_ == Mode::Off) return;
    const bool due = pass_ > 0 && pass_ % replay::kCheckEvery == 0;
    if (mode_ == Mode::Recording) {
        if (due) writer_.Check(pass_, Checksum());
        return;
    }
    StreamEvent e;
    // NextIs comes first because e.value is meaningful only once a check event has been taken; a
    // missing check counts as a disagreement too.
    if (due && (!NextIs(What::Check, e) || e.value != Checksum())) Disagree();
    // Whatever the recording read in this pass, the play must have read too.
    if (reader_.Peek(e) && e.pass <= pass_) Disagree();
}

void ReplayTap::CheckFinal(std::uint32_t sum) {
    if (mode_ != Mode::Playing) return;
    // The pass count is compared as well, so a play that ends early or late disagrees even if the
    // sums match.
    if (pass_ != playing_->passes || sum != playing_->finalChecksum) Disagree();
}

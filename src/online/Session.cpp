/*
 * Plays one side's passes on guesses about the other side's inputs and replays them once the real
 * ones disagree. After Start, AddRemoteInput only records inputs and marks the earliest wrong
 * pass; the next Advance does the replay, plays at most one new pass and reports which passes
 * became final. What is kept per pass lives in rings indexed by pass number, so remote inputs and
 * final checksums carry their pass to tell a current entry from an old one.
 */
#include "online/Session.h"

#include <algorithm>
#include <iterator>

namespace online {

namespace {

// How far past this side's last pass the other side's inputs can reach: it may have played up to
// its prediction window past our inputs, which run `delay` passes ahead, and its own inputs run
// its delay ahead again.
constexpr std::uint32_t kAheadMargin = 2 * kMostDelay + 2;

}  // namespace

Session::Session(RollbackGame& game, SessionConfig config) : game_(game), config_(config) {
    config_.delay = std::clamp(config_.delay, 0, kMostDelay);
    config_.maxPrediction = std::clamp(config_.maxPrediction, 1, kMostPrediction);
    own_ = Index(config_.side);
    other_ = Index(Other(config_.side));
}

void Session::Start() {
    played_ = confirmed_ = firstWrong_ = 0;
    playedAgain_ = 0;
    std::fill(std::begin(ownInputs_), std::end(ownInputs_), Input{0});
    std::fill(std::begin(remote_), std::end(remote_), Known{});
    std::fill(std::begin(finalSums_), std::end(finalSums_), FinalSum{});
    // The first passes have no input on either side, and both sides know it.
    const auto delay = static_cast<std::uint32_t>(config_.delay);
    for (std::uint32_t pass = 1; pass <= delay; ++pass) remote_[Slot(pass)] = Known{pass, 0};
    // With delay 2 and maxPrediction 8, passes 1 to 10 can therefore be played before anything
    // arrives.
    ownThrough_ = otherThrough_ = delay;
    game_.Save(0);
}

Session::Step Session::Advance(Input own) {
    PutRight();
    Step step = Step::Waiting;
    const std::uint32_t next = played_ + 1;
    // The min keeps the unsigned difference at 0 when the other side's inputs are ahead. With them
    // known through 10 and maxPrediction 8, pass 18 is played and 19 waits.
    if (next - std::min(next, otherThrough_) <= static_cast<std::uint32_t>(config_.maxPrediction)) {
        ownThrough_ = next + static_cast<std::uint32_t>(config_.delay);
        ownInputs_[Slot(ownThrough_)] = own & kKnownButtons;
        game_.Save(static_cast<int>(next % kStateSlots));
        PlayPass(next, false);
        played_ = next;
        step = Step::Played;
    }
    ConfirmFinal();
    return step;
}

bool Session::AddRemoteInput(std::uint32_t pass, Input input) {
    const std::uint64_t reach = std::uint64_t{played_} + static_cast<std::uint32_t>(config_.maxPrediction) +
                                kAheadMargin;
    if (pass == 0 || pass > reach) return false;
    if (pass <= otherThrough_) return true;
    Known& slot = remote_[Slot(pass)];
    if (slot.pass == pass) return true;
    input &= kKnownButtons;
    slot = Known{pass, input};
    while (remote_[Slot(otherThrough_ + 1)].pass == otherThrough_ + 1) ++otherThrough_;
    // Judged against the input the pass was really played with, so a right guess costs no replay.
    if (pass <= played_ && plays_[Slot(pass)].inputs.of[other_] != input)
        firstWrong_ = firstWrong_ == 0 ? pass : std::min(firstWrong_, pass);
    return true;
}

// With inputs known through 10 and 12 already here, 11 and 13 both repeat 10's, while 12 uses its
// own.
Input Session::Guess(std::uint32_t pass) const {
    const Known& slot = remote_[Slot(pass)];
    if (slot.pass == pass) return slot.input;
    // The other side's last known input, held.
    const Known& last = remote_[Slot(otherThrough_)];
    return last.pass == otherThrough_ ? last.input : Input{0};
}

PassInputs Session::InputsOf(std::uint32_t pass) const {
    PassInputs inputs;
    inputs.of[own_] = pass <= static_cast<std::uint32_t>(config_.delay) ? Input{0} : ownInputs_[Slot(pass)];
    inputs.of[other_] = Guess(pass);
    return inputs;
}

void Session::PlayPass(std::uint32_t pass, bool again) {
    PlayedPass& play = plays_[Slot(pass)];
    play.inputs = InputsOf(pass);
    game_.Play(pass, play.inputs, again);
    play.checksum = game_.Checksum();
}

void Session::PutRight() {
    if (firstWrong_ == 0) return;
    const std::uint32_t from = firstWrong_;
    firstWrong_ = 0;
    game_.Load(static_cast<int>(from % kStateSlots));
    for (std::uint32_t pass = from; pass <= played_; ++pass) {
        // The state before the first wrong pass is still right; the later ones came from wrong
        // guesses and are overwritten, or a second rollback would bring them back.
        if (pass != from) game_.Save(static_cast<int>(pass % kStateSlots));
        PlayPass(pass, true);
        ++playedAgain_;
    }
}

void Session::ConfirmFinal() {
    const std::uint32_t through = std::min(played_, otherThrough_);
    // A late input still waiting to be put right keeps its passes from being final.
    const std::uint32_t limit = firstWrong_ == 0 ? through : std::min(through, firstWrong_ - 1);
    while (confirmed_ < limit) {
        const std::uint32_t pass = ++confirmed_;
        // A replay overwrites the pass's checksum, so this is the one from its last play.
        finalSums_[pass % kStateSlots] = FinalSum{pass, plays_[Slot(pass)].checksum};
        game_.Confirmed(pass);
    }
}

std::uint32_t Session::Played() const { return played_; }
std::uint32_t Session::ConfirmedPass() const { return confirmed_; }
std::uint32_t Session::OwnThrough() const { return ownThrough_; }
std::uint32_t Session::OtherThrough() const { return otherThrough_; }

Input Session::OwnInput(std::uint32_t pass) const {
    // Older slots have been overwritten: with ownThrough_ at 200, passes 73 to 200 can be read.
    if (pass == 0 || pass > ownThrough_ || ownThrough_ - pass >= kRing) return 0;
    return ownInputs_[Slot(pass)];
}

bool Session::ChecksumOf(std::uint32_t pass, std::uint32_t& sum) const {
    const FinalSum& kept = finalSums_[pass % kStateSlots];
    // Empty entries hold pass 0, so asking for 0 would otherwise match one.
    if (pass == 0 || kept.pass != pass) return false;
    sum = kept.checksum;
    return true;
}

std::uint64_t Session::PassesPlayedAgain() const { return playedAgain_; }

}  // namespace online

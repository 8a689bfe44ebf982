/*
 * Runs the game under a rollback: Frame turns elapsed real time into passes due and hands each to
 * the peer with this side's input, and the peer calls back into Begin, Save, Load, Play and
 * Confirmed. While Play steps the game, the replay tap gets its keys and clock from here, so they
 * depend on the pass and not on this machine. An end seen in Play may be undone by a later replay
 * of that pass, so its outcome waits in a slot until Confirmed makes it final and Frame calls
 * Finish.
 */
#include "shell/OnlineMatch.h"

#include <cstring>

#include "base/Assets.h"
#include "base/CallLog.h"
#include "base/Input.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "shell/GameIdentity.h"
#include "shell/MatchRecording.h"
#include "shell/ResultRecords.h"
#include "shell/SYSTEM_C.h"

OnlineObserver g_onlineObserver;
OnlineMatch* g_onlineMatch = nullptr;
std::string g_onlineRoom;

namespace {

// A display that lags behind the schedule catches up this many passes a frame at most.
constexpr std::uint64_t kMostPassesAFrame = 2;
constexpr std::uint32_t kMostLingerMs = 3000;

int SlotOf(std::uint32_t pass) { return static_cast<int>(pass % online::kStateSlots); }

}  // namespace

OnlineMatch::Setup OnlineMatch::ForPlayer(bool host) {
    Setup setup;
    setup.peer.side = host ? online::Side::One : online::Side::Two;
    setup.peer.seed = plat::FreshSeed();
    setup.peer.gameVersion = GameVersion();
    setup.peer.dataChecksum = GameDataChecksum();
    setup.now = plat::Millis;
    return setup;
}

// Members are built in the header's order, peer_ before states_, so the peer's constructor must
// not call back into Save or Load. The link is held by reference and has to outlive the match.
OnlineMatch::OnlineMatch(online::Transport& link, const Setup& setup)
    : setup_(setup), link_(link), peer_(*this, link, setup.peer), states_(new GameSnapshot[online::kStateSlots]) {}

OnlineMatch::~OnlineMatch() {
    // The tap holds a bare pointer to this object, so it must let go before the object is gone.
    g_replayTap.SetFeed(nullptr);
    if (g_System) g_System->online = false;
}

void OnlineMatch::Begin(std::uint32_t seed) {
    const replay::Start start = g_System->OnlineStart(seed);
    g_System->online = true;
    g_replayTap.SetFeed(this);
    pass_ = 0;
    g_System->StartMatchFrom(start);
    if (MatchRecordingOn()) MatchStarted(start);
    // Read after the start state is set, so that the time spent on it makes no passes due.
    startMs_ = setup_.now();
    framesRun_ = 0;
    stage_ = Stage::Playing;
    begun_ = true;
    if (g_onlineObserver.started) g_onlineObserver.started();
}

bool OnlineMatch::Frame() {
    if (stage_ == Stage::Over || stage_ == Stage::Failed) return false;
    const std::uint32_t now = setup_.now();
    if (stage_ == Stage::Meeting) {
        peer_.Frame(now, 0);
        meeting_ = link_.Poll();
    } else {
        // Passes follow the schedule, whatever the display's rate.
        const std::uint64_t due = static_cast<std::uint64_t>(now - startMs_) * setup_.fps / 1000 + 1;
        // At 60 a second, 100 ms in makes 6 + 1 = 7 passes due; the extra one lets the first pass
        // run at once.
        std::uint64_t run = due > framesRun_ ? due - framesRun_ : 0;
        // Passes beyond the limit are dropped from the schedule: with 7 due and 3 run, framesRun_
        // jumps to 5 and two are played, so a long stall delays the match instead of making it
        // race.
        if (run > kMostPassesAFrame) {
            framesRun_ = due - kMostPassesAFrame;
            run = kMostPassesAFrame;
        }
        for (std::uint64_t i = 0; i < run && stage_ == Stage::Playing; ++i) {
            peer_.Frame(now, OwnInput());
            ++framesRun_;
            // Confirmed only notes the end; finishing waits until the peer's Frame has returned,
            // and the changed stage then stops the loop.
            if (finalEnd_ != 0) Finish();
        }
    }
    if (stage_ != Stage::Over && peer_.Now() == online::Peer::State::Over) {
        if (begun_) KeepWhatWasPlayed();
        stage_ = Stage::Failed;
        g_replayTap.SetFeed(nullptr);
        g_System->online = false;
    }
    return stage_ == Stage::Playing || stage_ == Stage::Over;
}

// The picture of the state as it stands, painted from a copy put back afterwards: what drawing
// advances was already advanced by the pass itself.
void OnlineMatch::Paint() {
    CallLog* log = g_callLog;
    g_callLog = nullptr;
    frame_.Save();
    plat::HoldSoundStarts(true);
    g_System->Draw();
    plat::HoldSoundStarts(false);
    frame_.Restore();
    g_callLog = log;
}

void OnlineMatch::Leave() {
    peer_.Finish();
    g_replayTap.SetFeed(nullptr);
    if (g_System) g_System->online = false;
    if (stage_ != Stage::Over) stage_ = Stage::Failed;
}

// Both sides' inputs up to the match's end are known: its replay and result stand.
void OnlineMatch::Finish() {
    endPass_ = finalEnd_;
    MatchOver(endSum_[SlotOf(finalEnd_)]);
    g_resultRecords.MatchEnded();
    lingering_ = true;
    endMs_ = setup_.now();
    // The result screen is this machine's alone; it leads back to the title.
    g_replayTap.SetFeed(nullptr);
    stage_ = Stage::Over;
}

void OnlineMatch::KeepWhatWasPlayed() {
    // No end was confirmed, so the last pass played and the tap's present checksum stand in for
    // finalEnd_ and endSum_.
    endPass_ = peer_.Rollback().Played();
    MatchOver(g_replayTap.Checksum());
    g_resultRecords.MatchEnded();
}

void OnlineMatch::AfterEnd() {
    if (!lingering_) return;
    const std::uint32_t now = setup_.now();
    if (peer_.Now() == online::Peer::State::Over || peer_.OwnInputsHeldThrough() >= endPass_ ||
        now - endMs_ >= kMostLingerMs) {
        if (peer_.Now() != online::Peer::State::Over) peer_.Finish();
        lingering_ = false;
        return;
    }
    peer_.Frame(now, 0);
}

online::Input OnlineMatch::OwnInput() const {
    // The input belongs to a pass still ahead: with 100 passes played and a delay of 3, it is for
    // pass 104.
    const std::uint32_t pass = peer_.Rollback().Played() + 1 + static_cast<std::uint32_t>(setup_.peer.delay);
    if (setup_.ownInput) return setup_.ownInput(pass);
    std::uint8_t down[256];
    plat::GetKeyStates(down);
    const bool one = down[KEY_RSHIFT] != 0, two = down[KEY_LSHIFT] != 0;
    const bool sword = setup_.anySwordKey ? one || two : setup_.peer.side == online::Side::One ? one : two;
    return sword ? online::kSword : 0;
}

// Once the end is final the game is this machine's again: the rollback keeps running only to
// send this side's inputs, and must not touch it.
void OnlineMatch::Save(int slot) {
    if (stage_ != Stage::Over) states_[slot].Save();
}

void OnlineMatch::Load(int slot) {
    if (stage_ != Stage::Over) states_[slot].Restore();
}

void OnlineMatch::Play(std::uint32_t pass, const online::PassInputs& inputs, bool again) {
    const int slot = SlotOf(pass);
    inputs_ = inputs;
    pass_ = pass;
    // Over in this line of play: the passes after change nothing.
    ran_[slot] = stage_ == Stage::Playing && SceneState == Scene::Match;
    endedIn_[slot] = false;
    if (!ran_[slot]) return;
    if (again) plat::HoldSoundStarts(true);
    g_System->Update();
    g_System->Animate();
    if (again) plat::HoldSoundStarts(false);
    endedIn_[slot] = SceneState != Scene::Match;
    // Kept by pass, because the end may become final only after later passes have been played.
    endSum_[slot] = g_System->onlineEndSum;
    if (g_onlineObserver.played) g_onlineObserver.played(pass, slot);
}

std::uint32_t OnlineMatch::Checksum() { return g_replayTap.Checksum(); }

void OnlineMatch::Confirmed(std::uint32_t pass) {
    // The slot holds the pass's latest play, and is reused kStateSlots passes later, so
    // confirmation has to come before that.
    const int slot = SlotOf(pass);
    if (!ran_[slot]) return;
    if (g_onlineObserver.final) g_onlineObserver.final(pass, slot);
    if (endedIn_[slot]) finalEnd_ = pass;
}

void OnlineMatch::Keys(std::uint8_t down[256]) {
    // With the rest cleared, the match sees no key but the two Shifts, whatever is held on this
    // keyboard.
    std::memset(down, 0, 256);
    down[KEY_RSHIFT] = (inputs_.of[online::Index(online::Side::One)] & online::kSword) != 0 ? 1 : 0;
    down[KEY_LSHIFT] = (inputs_.of[online::Index(online::Side::Two)] & online::kSword) != 0 ? 1 : 0;
}

std::uint32_t OnlineMatch::Millis() { return OnlineClock(pass_); }

std::uint32_t OnlineClock(std::uint32_t pass) {
    // Pass 90 gives 1500 ms and pass 1 gives 16, the fraction dropped. In 32 bits the product
    // would overflow past pass 4294967.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(pass) * 1000u / kOnlinePassesASecond);
}

/*
 * Plays one side of an online match from a key script. Prepare builds the relay link, an optional
 * link that applies the requested faults, and the match on top of them, then registers Now,
 * OwnInput and the observer functions. Those are plain functions without a context argument, so
 * they find their state in g_match, which allows one match at a time. Over paces the passes in
 * real time, and Finish reports the ending, writes the replay and takes everything down.
 */
#include "app/SimOnline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/RelayLink.h"
#include "app/SmallFile.h"
#include "base/Input.h"
#include "match/GameMgr_C.h"
#include "objects/ObjectMgr_C.h"
#include "shell/SYSTEM_C.h"
#include "online/LinkSim.h"
#include "shell/GameIdentity.h"
#include "shell/MatchRecording.h"
#include "shell/OnlineMatch.h"

namespace simonline {

namespace {

struct Match {
    const SimOptions* options = nullptr;
    TraceWriter* trace = nullptr;
    std::unique_ptr<RelayLink> relay;
    std::unique_ptr<online::LinkSim> bad;
    std::unique_ptr<OnlineMatch> match;
    // Played fills the slot and Final writes it out, so a line reaches the trace only once its
    // pass is final.
    std::string lines[online::kStateSlots];  // each slot's pass as the trace has it
    std::uint8_t keys[256] = {};              // the script's keys as of scriptPass
    std::size_t nextAction = 0;
    std::uint32_t scriptPass = 0;
    std::chrono::steady_clock::time_point begun;
    long long frames = 0;
    std::uint32_t disturbPass = 0;
};
Match g_match;

// Milliseconds since Prepare set begun. The 32-bit value wraps after about 49 days.
std::uint32_t Now() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - g_match.begun).count());
}

// This side's sword in a pass, from the script; the other side's keys in it do not count.
online::Input OwnInput(std::uint32_t pass) {
    Match& m = g_match;
    const std::vector<KeyAction>& actions = m.options->actions;
    // The cursor only moves forward, so passes must be asked for in rising order and the actions
    // must be sorted by pass. With the own key down at pass 3 and up at pass 10, asking for pass 5
    // takes the first action and gives kSword, and asking for pass 10 takes the second and gives
    // 0. A press and release in the same pass leave the key up.
    while (m.nextAction < actions.size() && static_cast<std::uint32_t>(actions[m.nextAction].pass) <= pass) {
        const KeyAction& a = actions[m.nextAction++];
        // An action with a negative scan code names no key: it is used up without touching the
        // array.
        if (a.scanCode >= 0) m.keys[a.scanCode] = a.down ? 1 : 0;
    }
    m.scriptPass = pass;
    const int own = m.options->side == 1 ? KEY_RSHIFT : KEY_LSHIFT;
    return m.keys[own] != 0 ? online::kSword : 0;
}

void Started() {
    // Pass 0 is the starting state and goes straight to the trace, without waiting in a slot.
    if (g_match.trace) g_match.trace->WritePass(0, OnlineClock(0));
}

void Played(std::uint32_t pass, int slot) {
    // A test's deliberate fault (ZORBLE_ONLINE_DISTURB="PASS"): this side's game leaves the other's there.
    if (pass == g_match.disturbPass) ++g_System->matchScene->objects->frameCount;
    if (g_match.trace) g_match.trace->TakePass(pass, OnlineClock(pass), g_match.lines[slot]);
}

void Final(std::uint32_t pass, int slot) {
    (void)pass;
    if (g_match.trace) g_match.trace->WriteLine(g_match.lines[slot]);
}

// Finish asks for this only when the match is not at Stage::Over, which is why even
// Ending::Finished reads as a failure here.
std::string Failure(const OnlineMatch& match) {
    using Ending = online::Peer::Ending;
    switch (match.Why()) {
        case Ending::Left: return "the other player left";
        case Ending::Desync: return "the two sides' games differ at pass " + std::to_string(match.DesyncPass());
        case Ending::VersionsDiffer: return "versions differ";
        case Ending::Refused: return std::string("the relay refused the room: ") + match.RefusedWhy();
        case Ending::Finished: return "the match was given up";
        default: return "the connection to the relay was lost";
    }
}

// The trace's last line says how the match ended early.
const char* EndWord(const OnlineMatch& match) {
    using Ending = online::Peer::Ending;
    switch (match.Why()) {
        case Ending::Left: return "left";
        case Ending::Desync: return "desync";
        case Ending::VersionsDiffer: return "versions";
        case Ending::Refused: return "refused";
        case Ending::Finished: return "given-up";
        default: return "relay-lost";
    }
}

bool WriteReplay(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = CreateOutputFile(path);
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool Prepare(const SimOptions& o, TraceWriter* trace, std::string& error) {
    if (o.onlineUrl.empty()) return true;
    Match& m = g_match;
    m.options = &o;
    m.trace = trace;
    if (const char* disturb = std::getenv("ZORBLE_ONLINE_DISTURB"))
        m.disturbPass = static_cast<std::uint32_t>(std::strtoul(disturb, nullptr, 10));
    online::LinkFaults faults;
    // Faults are parsed before the relay link is made, so a bad --link ends the run without a
    // connection. The comma sets error and then returns false.
    if (!o.linkFaults.empty() && !online::ParseLinkFaults(o.linkFaults, faults, error)) return error = "--link: " + error, false;
    // Now counts from here, so this must be set before the link or the match is given Now.
    m.begun = std::chrono::steady_clock::now();
    m.relay = std::make_unique<RelayLink>(o.onlineUrl, o.room, o.side == 1 ? RelayLink::Role::Create : RelayLink::Role::Join);
    online::Transport* link = m.relay.get();
    if (!o.linkFaults.empty()) {
        m.bad = std::make_unique<online::LinkSim>(*m.relay, faults, Now);
        link = m.bad.get();
    }
    OnlineMatch::Setup setup;
    setup.peer.side = o.side == 1 ? online::Side::One : online::Side::Two;
    setup.peer.seed = o.seed;
    setup.peer.gameVersion = GameVersion();
    setup.peer.dataChecksum = GameDataChecksum();
    setup.anySwordKey = false;
    setup.fps = static_cast<std::uint32_t>(o.fps);
    setup.now = Now;
    setup.ownInput = OwnInput;
    m.match = std::make_unique<OnlineMatch>(*link, setup);
    g_onlineMatch = m.match.get();
    g_onlineObserver.started = Started;
    g_onlineObserver.played = Played;
    g_onlineObserver.final = Final;
    if (!o.recordPath.empty()) EnableMatchRecording(true);
    return true;
}

// True from a successful Prepare with a URL until Finish. Over and Finish use the match without
// checking for null, so callers must ask this first.
bool Active() { return g_match.match != nullptr; }

bool Over() {
    Match& m = g_match;
    if (m.match->Settled()) return true;
#ifndef __EMSCRIPTEN__
    // Real time, frame by frame at the display's rate (the browser build's event loop keeps it).
    ++m.frames;
    // Each due time is counted from the start and not from the previous frame, so neither rounding
    // nor a late wake-up adds up. At 60 frames a second, frame 1 is due at 16666 microseconds and
    // frame 60 at exactly 1000000. A frame that is already late does not sleep, which lets the run
    // catch up.
    const auto due = m.begun + std::chrono::microseconds(m.frames * 1000000 / m.options->fps);
    std::this_thread::sleep_until(due);
#endif
    return false;
}

int Finish(TraceWriter* trace, const std::string& recordPath) {
    Match& m = g_match;
    OnlineMatch& match = *m.match;
    // The globals let go of the match and its callbacks before the match is destroyed below.
    g_onlineMatch = nullptr;
    g_onlineObserver = OnlineObserver{};
    int status = 0;
    const bool over = match.Now() == OnlineMatch::Stage::Over;
    if (!over) {
        status = 1;
        std::fprintf(stderr, "zorble-sim: %s\n", Failure(match).c_str());
    }
    if (trace) trace->WriteFinal(over ? "passes" : EndWord(match), status, match.EndPass());
    // A match that ended early keeps what was played, to look into.
    const std::vector<std::uint8_t>* replay = LastMatchReplay();
    if (!recordPath.empty() && replay && !WriteReplay(recordPath, *replay)) {
        std::fprintf(stderr, "zorble-sim: cannot write replay %s\n", recordPath.c_str());
        status = 1;
    }
    // Taken down in the reverse order of building, since the match was given a reference to the
    // link and the faulty link one to the relay.
    m.match.reset();
    m.bad.reset();
    m.relay.reset();
    return status;
}

}  // namespace simonline

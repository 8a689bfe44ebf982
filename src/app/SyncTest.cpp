#include "app/SyncTest.h"

#include <cstdlib>
#include <cstring>

#include "base/CallLog.h"
#include "match/GameMgr_C.h"
#include "platform/Audio.h"
#include "platform/offscreen/Offscreen.h"
#include "sim/Json.h"
#include "sim/TraceWriter.h"

namespace {

// The game's state as its trace line has it, without the pass's calls.
void StateText(std::string& out) {
    out.clear();
    Json j(out);
    j.BeginObject();
    AppendGameState(j);
    j.EndObject();
}

}  // namespace

SyncTest::SyncTest(int depth) : depth_(depth), passes_(static_cast<std::size_t>(depth) + 1) {
    if (const char* disturb = std::getenv("ZORBLE_SYNC_TEST_DISTURB")) {
        char* rest = nullptr;
        disturbPass_ = std::strtoll(disturb, &rest, 10);
        disturbRandom_ = std::strcmp(rest, " random") == 0;
    }
}

void SyncTest::Start() { Remember(0, false); }

void SyncTest::Remember(long long pass, bool drew) {
    Pass& p = Slot(pass);
    p.state.Save();
    StateText(p.text);
    plat::offscreen::GetScriptKeys(p.keys.data());
    p.drew = drew;
}

long long SyncTest::AfterPass(long long pass, bool drew) {
    Remember(pass, drew);
    const long long from = pass > depth_ ? pass - depth_ : 0;
    Slot(from).state.Restore();
    if (pass == disturbPass_) Disturb();

    CallLog* log = g_callLog;  // the trace has this pass's calls already
    g_callLog = nullptr;
    plat::HoldSoundStarts(true);
    const long long differs = PlayAgain(from, pass);
    plat::HoldSoundStarts(false);
    g_callLog = log;
    plat::offscreen::SetPresents(static_cast<int>(pass));
    plat::offscreen::SetScriptKeys(Slot(pass).keys.data());
    return differs;
}

// Each pass as the loop plays it, but for the picture: keys and clock as they were, the
// scene controller's step, and what drawing would have advanced.
long long SyncTest::PlayAgain(long long from, long long to) {
    for (long long pass = from + 1; pass <= to; ++pass) {
        const Pass& first = Slot(pass);
        plat::offscreen::SetPresents(static_cast<int>(pass));
        plat::offscreen::SetScriptKeys(first.keys.data());
        g_System->Update();
        if (first.drew) g_System->Animate();
        StateText(again_);
        if (again_ != first.text) return pass;
    }
    return 0;
}

void SyncTest::Disturb() {
    if (disturbRandom_)
        plat::Rand(1);
    else
        ++g_System->matchScene->frameCount;
}

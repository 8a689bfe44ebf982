// The game's state as trace members, read straight from the running game's objects.
#include "sim/Json.h"
#include "sim/TraceWriter.h"
#include "match/GameMgr_C.h"
#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "result/Result_C.h"
#include "shell/SYSTEM_C.h"
#include "title/Title_C.h"

namespace {

// A named state goes into the trace as its fixed number.
template <typename State>
int Number(State s) {
    // The explicit cast also lets a scoped enum reach Field, which has no overload for one.
    return static_cast<int>(s);
}

// Writes its members straight into the object the caller has open, so it neither begins nor ends
// one. These are globals, which is why they can be traced before any scene exists.
void AppendShared(Json& j) {
    j.Field("SceneState", Number(SceneState)).Field("PlayMode", Number(PlayMode));
    j.Field("Difficulty", Number(Difficulty)).Field("CreatureVariant", Number(CreatureVariant));
    j.Field("MatchPhase", Number(MatchPhase)).Field("P1State", Number(P1State));
    j.Field("P2State", Number(P2State)).Field("ComboCount", ComboCount);
    // The cast picks Field's long long overload outright, so the call does not hang on which
    // integer type the scores have.
    j.Field("LivesLeft", LivesLeft).Field("ScoreP1", static_cast<long long>(ScoreP1));
    j.Field("ScoreP2", static_cast<long long>(ScoreP2)).Field("TimeLeft", TimeLeft);
    j.Field("FrameRate", FrameRate).Field("BlastTimerP1", BlastTimerP1);
    j.Field("BlastTimerP2", BlastTimerP2).Field("P1SwingFrames", P1SwingFrames);
    j.Field("P2SwingFrames", P2SwingFrames).Field("P1BladeOut", P1BladeOut);
    j.Field("P2BladeOut", P2BladeOut).Field("TargetInZone", TargetInZone);
}

// A template because the two swordsmen are separate classes that share only their field names. It
// also writes rapidCell and idleCell, which StateChecksum leaves out, so two traces can differ
// here while their checksums agree.
template <typename Player>
void AppendPlayer(Json& j, const char* key, const Player& p) {
    j.Key(key).BeginObject();
    j.Field("pressCount", p.pressCount).Field("swingTimer", p.swingTimer);
    j.Field("swingCell", p.swingCell).Field("rapidTimer", p.rapidTimer);
    j.Field("rapidCell", p.rapidCell).Field("idleTimer", p.idleTimer);
    j.Field("idleCell", p.idleCell).Field("x", p.x).Field("y", p.y);
    j.EndObject();
}

// Leaves the object open on return: the caller adds the fields of its own kind and must then call
// EndObject, or the rest of the line nests wrongly.
template <typename Obj>
void BeginObjectEntry(Json& j, const char* kind, int slot, const Obj& o) {
    j.BeginObject().Key("kind").String(kind).Field("slot", slot).Field("x", o.x).Field("y", o.y);
    j.Field("speed", o.speed).Field("inZone", o.inZone);
}

void AppendZorble(Json& j, int slot, const Obj_zob_C& z) {
    BeginObjectEntry(j, "zorble", slot, z);
    j.Field("beingCut", z.beingCut).Field("burst", z.burst).Field("cutCount", z.cutCount);
    j.Field("fadeFrames", z.fadeFrames).Field("penalised", z.penalised);
    j.Field("textX", z.textX).Field("textY", z.textY);
    j.Key("fragments").BeginArray();
    for (int i = 0; i < kFragments; ++i) {
        const Fragment& f = z.fragments[i];
        // Inactive fragments are skipped, so a place in the array does not tell which fragment it
        // is; each entry therefore leads with its index. With only fragments 0 and 3 active the
        // array holds two entries, starting with 0 and 3.
        if (f.active != 1) continue;
        j.BeginArray().Int(i).Double(f.x).Double(f.y).Double(f.vx).Double(f.vy).Double(f.angle);
        j.EndArray();
    }
    j.EndArray().EndObject();
}

void AppendMissile(Json& j, int slot, const Obj_mis_C& m) {
    BeginObjectEntry(j, "missile", slot, m);
    j.Field("cut", m.cut).EndObject();
}

// The fields of the two halves and the flash are written whether or not the log is cut. Until cut
// is 1 they may still hold what the slot's last log left there, so a difference in them alone
// means little; StateChecksum counts them only from then on.
void AppendLog(Json& j, int slot, const Obj_wood_C& w) {
    BeginObjectEntry(j, "log", slot, w);
    j.Field("cut", w.cut).Field("settled", w.settled).Field("framesSinceCut", w.framesSinceCut);
    j.Field("tier", w.tier).Field("squirrel", w.squirrel);
    j.Field("upperX", w.upperX).Field("upperY", w.upperY);
    j.Field("upperVx", w.upperVx).Field("upperVy", w.upperVy);
    j.Field("lowerX", w.lowerX).Field("lowerY", w.lowerY);
    j.Field("lowerVx", w.lowerVx).Field("lowerVy", w.lowerVy);
    j.Field("flashX", w.flashX).Field("flashY", w.flashY).Field("flashAngle", w.flashAngle);
    j.EndObject();
}

}  // namespace

// The caller must have an object open, since only keyed members are added here.
void AppendGameState(Json& j) {
    AppendShared(j);
    // Before start-up the shared globals are all there is to write. Past this line the match and
    // result scenes, both players and the pool must exist as well, because they are dereferenced
    // with no test of their own.
    if (!g_System || !g_System->titleScene) return;
    const Title_C& t = *g_System->titleScene;
    j.Key("title").BeginObject().Field("fade", t.fade).Field("cursor", t.cursor);
    j.Field("pendingStart", t.pendingStart).Field("level", t.level).EndObject();

    const GameMgr_C& m = *g_System->matchScene;
    j.Key("match").BeginObject().Field("phaseTimer", m.phaseTimer);
    j.Field("frameCount", m.frameCount).EndObject();

    const Result_C& r = *g_System->resultScene;
    j.Key("result").BeginObject().Field("choice", r.choice).Field("frameCount", r.frameCount);
    j.Field("cloudTimer", r.cloudTimer).Field("bonusDismissed", r.bonusDismissed);
    j.Field("bonusSoundPlayed", r.bonusSoundPlayed).EndObject();

    AppendPlayer(j, "p1", *m.player1);
    // Written in every play mode, whereas StateChecksum adds the second swordsman only for two
    // players.
    AppendPlayer(j, "p2", *m.player2);

    const ObjectMgr_C& pool = *m.objects;
    j.Key("pool").BeginObject().Field("frameCount", pool.frameCount);
    j.Field("pacing", pool.pacing).EndObject();

    j.Key("objects").BeginArray();
    // Entries come out by slot first, then zorble, missile, log within the slot: a log in slot 1
    // precedes a zorble in slot 2. With nothing live the array is still written, empty.
    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (pool.zorbles[i]->active == 1) AppendZorble(j, i, *pool.zorbles[i]);
        if (pool.missiles[i]->active == 1) AppendMissile(j, i, *pool.missiles[i]);
        if (pool.logs[i]->active == 1) AppendLog(j, i, *pool.logs[i]);
    }
    j.EndArray();
}

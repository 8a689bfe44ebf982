/*
 * Both directions run over one list: EachPiece hands every twin and its live counterpart to a
 * functor, and the functor given, IntoTwin or FromTwin, decides which side is written. A piece
 * added to that list is thus saved and restored alike. The frame rate's interval, the random
 * generator and the replay tap have calls of their own, which follow the list in both Save and
 * Restore.
 */
#include "shell/GameSnapshot.h"

#include <algorithm>
#include <cstddef>

#include "match/GameMgr_C.h"
#include "base/Input.h"

namespace {

struct IntoTwin {
    template <typename T>
    void operator()(T& twin, const T& live) const { twin = live; }
    // Plain arrays such as keyHold can't be assigned, so this more specialised overload takes them
    // and copies element by element.
    template <typename T, std::size_t N>
    void operator()(T (&twin)[N], const T (&live)[N]) const { std::copy(live, live + N, twin); }
};

struct FromTwin {
    template <typename T>
    void operator()(const T& twin, T& live) const { live = twin; }
    template <typename T, std::size_t N>
    void operator()(const T (&twin)[N], T (&live)[N]) const { std::copy(twin, twin + N, live); }
};

}  // namespace

template <typename Copy>
void GameSnapshot::EachPiece(Copy copy) {
    Shared& s = shared_;
    copy(s.scene, SceneState);
    copy(s.playMode, PlayMode);
    copy(s.difficulty, Difficulty);
    copy(s.creatureVariant, CreatureVariant);
    copy(s.matchPhase, MatchPhase);
    copy(s.p1State, P1State);
    copy(s.p2State, P2State);
    copy(s.comboCount, ComboCount);
    copy(s.livesLeft, LivesLeft);
    copy(s.scoreP1, ScoreP1);
    copy(s.scoreP2, ScoreP2);
    copy(s.timeLeft, TimeLeft);
    copy(s.frameRate, FrameRate);
    copy(s.blastTimerP1, BlastTimerP1);
    copy(s.blastTimerP2, BlastTimerP2);
    copy(s.p1SwingFrames, P1SwingFrames);
    copy(s.p2SwingFrames, P2SwingFrames);
    copy(s.p1BladeOut, P1BladeOut);
    copy(s.p2BladeOut, P2BladeOut);
    copy(s.targetInZone, TargetInZone);
    copy(s.keyHold, KeyHold);

    // The pointers are followed unchecked from here on: the scenes, both swordsmen and every pool
    // slot must exist before Save or Restore.
    copy(title_, *g_System->titleScene);
    copy(result_, *g_System->resultScene);
    GameMgr_C& match = *g_System->matchScene;
    // The match and its pool reach their objects through pointers, so just their own numbers are
    // copied and the objects follow one by one, each staying at its address.
    copy(matchPhaseTimer_, match.phaseTimer);
    copy(matchFrameCount_, match.frameCount);
    copy(player1_, *match.player1);
    copy(player2_, *match.player2);
    ObjectMgr_C& pool = *match.objects;
    copy(poolFrameCount_, pool.frameCount);
    copy(poolPacing_, pool.pacing);
    for (int i = 0; i < kSlotsPerKind; ++i) {
        copy(zorbles_[i], *pool.zorbles[i]);
        copy(missiles_[i], *pool.missiles[i]);
        copy(logs_[i], *pool.logs[i]);
    }
}

void GameSnapshot::Save() {
    EachPiece(IntoTwin{});
    shared_.rate = SavedFrameRate();
    plat::SaveRandom(random_);
    g_replayTap.Save(tap_);
}

void GameSnapshot::Restore() {
    EachPiece(FromTwin{});
    RestoreFrameRate(shared_.rate);
    plat::LoadRandom(random_);
    g_replayTap.Restore(tap_);
}

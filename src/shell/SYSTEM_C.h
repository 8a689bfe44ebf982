// The top controller: owns the three scenes, measures the frame rate and switches scenes.
#pragma once
#include <cstdint>

#include "base/Cbase_C.h"
#include "base/MatchState.h"
#include "replay/Replay.h"

// The scene on show; the trace (as its fixed number) and the tests read it.
enum class Scene : int { Title = 0, Match = 1, Result = 2 };
extern Scene SceneState;

class GameMgr_C;
class Title_C;
class Result_C;

class SYSTEM_C final : public Cbase_C {
public:
    SYSTEM_C();
    ~SYSTEM_C();
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override;
    // What Draw advances besides the picture (the swordsmen's cells, the bonus message's
    // sound), for a pass played again unseen.
    void Animate();

    // The title as the result screen's return to it leaves it: title music, fresh match.
    void ToTitle();
    // A match starts from the title or the result screen's retry (recorded when the host asks).
    void BeginMatch(Variant variant);
    // A match starts straight from a given state (a replay's), without the title.
    void StartMatchFrom(const replay::Start& start);

    // An online match: both machines play it from OnlineStart. Its end is final only once both
    // players' inputs up to it are known, so the online driver keeps its replay and result, and
    // the result screen leads back to the title; the comforts stay shut, as they would hold one
    // machine still.
    bool online = false;
    std::uint32_t onlineEndSum = 0;  // the state's checksum as the match ended, before the result screen
    replay::Start OnlineStart(std::uint32_t seed) const;
    // An online match ended early: the result screen with the scores so far, then the title.
    void ShowResultEarly();

    GameMgr_C* matchScene = nullptr;
    // The records screen chose a replay to watch: the loop starts watching after this pass.
    bool watchAsked = false;
    Title_C* titleScene = nullptr;
    Result_C* resultScene = nullptr;

private:
    int UpdateScenes();  // the pass after its keyboard sampling
    int UpdateComforts(bool& held);

    replay::Start fresh_;  // a match as the game's start-up leaves it, before anyone played
};

// The one controller, for the whole run.
extern SYSTEM_C* g_System;

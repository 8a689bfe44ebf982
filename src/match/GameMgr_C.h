// The match scene: owns the swordsmen, the display and the object pool, and runs the phases.
#pragma once
#include "base/Cbase_C.h"

class Player_C;
class Player2_C;
class Interface_C;
class ObjectMgr_C;

// What the match's Update tells the shell.
constexpr int MATCH_GOES_ON = 0;
constexpr int MATCH_OVER = 1;  // the match and its finished hold are over

class GameMgr_C final : public Cbase_C {
public:
    GameMgr_C();
    ~GameMgr_C();
    int Update() override;  // MATCH_GOES_ON or MATCH_OVER
    int Draw() override;
    int Init() override;
    int Term() override;
    void Animate();  // what Draw advances besides the picture: the swordsmen's cells

    Player_C* player1 = nullptr;
    Player2_C* player2 = nullptr;
    Interface_C* hud = nullptr;
    ObjectMgr_C* objects = nullptr;
    int phaseTimer = 0;  // ready countdown from 180, finished hold from 120
    int frameCount = 0;  // never reset: the clouds carry on from match to match

private:
    void Finish();
};

// The top controller: owns the three scenes, measures the frame rate and switches scenes.
#pragma once
#include <cstdint>

#include "shell/Cbase_C.h"

class GameMgr_C;
class Title_C;
class Result_C;

extern std::uint32_t RateStamp;  // clock reading at the start of the measuring interval
extern int RateFrames;           // Update calls counted in the interval

class SYSTEM_C final : public Cbase_C {
public:
    SYSTEM_C();
    ~SYSTEM_C();
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override;

    GameMgr_C* matchScene = nullptr;
    Title_C* titleScene = nullptr;
    Result_C* resultScene = nullptr;
};

// The frame-rate measurement of one Update: every 60th pass, the average over the last 60.
void MeasureFrameRate();

// The one controller, for the whole run.
extern SYSTEM_C* g_System;

// The zorble: hammered with cuts it throws out scoring fragments until it bursts.
#pragma once
#include <cstdint>

#include "objects/Obj_base_C.h"

struct Fragment {
    std::uint8_t active = 0;
    double x = 0, y = 0;    // centre
    double vx = 0, vy = 0;  // pixels per frame
    double angle = 0;       // radians
};

constexpr int kFragments = 100;

class Obj_zob_C final : public Obj_base_C {
public:
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override { return 0; }
    // Into play at (x, y), falling at speed, uncut and with no fragments out.
    void Launch(double speed, double x, double y);
    void SpawnFragment();

    std::uint8_t beingCut = 0;
    std::uint8_t burst = 0;
    int cutCount = 0;  // cut frames over the whole fall
    Fragment fragments[kFragments];
    int fadeFrames = 0;  // frames since the burst
    std::uint8_t penalised = 0;
    double textX = 0, textY = 0;  // top-left of the combo number
};

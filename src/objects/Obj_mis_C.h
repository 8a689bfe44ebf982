// The missile: cutting it sets off a blast.
#pragma once
#include <cstdint>

#include "shell/Cbase_C.h"

class Obj_mis_C final : public Cbase_C {
public:
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override { return 0; }
    // Into play at (x, y), falling at speed, uncut.
    void Launch(double speed, double x, double y);

    double x = 0, y = 0;  // centre
    double speed = 0;
    std::uint8_t cut = 0;
    std::uint8_t active = 0;
    std::uint8_t inZone = 0;
    int zoneTop = 0, zoneBottom = 0;
};

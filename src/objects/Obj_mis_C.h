// The missile: cutting it sets off a blast.
#pragma once
#include <cstdint>

#include "objects/Obj_base_C.h"

class Obj_mis_C final : public Obj_base_C {
public:
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override { return 0; }
    // Into play at (x, y), falling at speed, uncut.
    void Launch(double speed, double x, double y);

    std::uint8_t cut = 0;
};

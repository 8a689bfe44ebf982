// The heads-up display: scores, the two-player clock and the lives. No state of its own.
#pragma once
#include "base/Cbase_C.h"

class Interface_C final : public Cbase_C {
public:
    int Update() override { return 0; }
    int Draw() override;
    int Init() override { return 0; }
    int Term() override { return 0; }
};

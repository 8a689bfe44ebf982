// The pool of 48 falling objects and the spawner that paces them.
#pragma once
#include "base/Cbase_C.h"

class Obj_zob_C;
class Obj_mis_C;
class Obj_wood_C;

constexpr int kSlotsPerKind = 16;

class ObjectMgr_C final : public Cbase_C {
public:
    ObjectMgr_C();
    ~ObjectMgr_C();
    int Update() override;
    int Draw() override;
    int Init() override;
    int Term() override { return 0; }
    void Spawn();

    Obj_zob_C* zorbles[kSlotsPerKind] = {};
    Obj_mis_C* missiles[kSlotsPerKind] = {};
    Obj_wood_C* logs[kSlotsPerKind] = {};
    int frameCount = 0;   // frames since Init
    double pacing = 0.0;  // how often objects appear and how fast they start
};

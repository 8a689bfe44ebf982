#include "objects/ObjectMgr_C.h"

#include "base/MatchState.h"
#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"
#include "objects/Rules.h"
#include "platform/Random.h"
#include "base/Input.h"

ObjectMgr_C::ObjectMgr_C() {
    // Every object the match will ever use is made here, once; the slots start free.
    for (int i = 0; i < kSlotsPerKind; ++i) {
        zorbles[i] = new Obj_zob_C();
        missiles[i] = new Obj_mis_C();
        logs[i] = new Obj_wood_C();
    }
}

ObjectMgr_C::~ObjectMgr_C() {
    for (int i = 0; i < kSlotsPerKind; ++i) {
        delete zorbles[i];
        delete missiles[i];
        delete logs[i];
    }
}

int ObjectMgr_C::Init() {
    frameCount = 0;
    pacing = 1.0;
    for (int i = 0; i < kSlotsPerKind; ++i) {
        zorbles[i]->Init();
        missiles[i]->Init();
        logs[i]->Init();
    }
    return 0;
}

int ObjectMgr_C::Update() {
    ++frameCount;

    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (zorbles[i]->active == 1) zorbles[i]->Update();
        if (missiles[i]->active == 1) missiles[i]->Update();
        if (logs[i]->active == 1) logs[i]->Update();
    }

    int target = 0;
    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (zorbles[i]->active == 1 && zorbles[i]->inZone == 1) target = 1;
        if (missiles[i]->active == 1 && missiles[i]->inZone == 1) target = 1;
        if (logs[i]->active == 1 && logs[i]->inZone == 1) target = 1;
    }
    TargetInZone = target;

    // The base climbs one step every 400 frames and drops back to 10 for good past 15.
    double p = static_cast<double>(frameCount / 400 + 5);
    if (p > 15) p = 10;
    p -= plat::Rand(4);
    double combo = static_cast<double>(ComboCount / 20);
    if (combo > 10) combo = 10;
    p += combo;
    if (p < 3) p = 3;
    pacing = p;

    if (MatchPhase == Phase::Play) Spawn();
    return 0;
}

int ObjectMgr_C::Draw() {
    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (zorbles[i]->active == 1) zorbles[i]->Draw();
        if (missiles[i]->active == 1) missiles[i]->Draw();
        if (logs[i]->active == 1) logs[i]->Draw();
    }
    return 0;
}

void ObjectMgr_C::Spawn() {
    int roll = plat::Rand(500);
    if (KeyHold[KEY_I] == 1) roll = 1;  // the I key forces the chance, nothing else
    if (!(pacing / 3 + 5 > roll)) return;

    // A zorble holds everything back until it is below the zone; logs and missiles only
    // until they have come into view.
    for (int i = 0; i < kSlotsPerKind; ++i) {
        if (zorbles[i]->active == 1 && zorbles[i]->y < 500) return;
        if (missiles[i]->active == 1 && missiles[i]->y < 10) return;
        if (logs[i]->active == 1 && logs[i]->y < 10) return;
    }

    const int kind = plat::Rand(100);
    const double startX = PlayMode == Mode::OnePlayer ? 200.0 : 400.0;

    if (kind <= 59) {
        for (Obj_wood_C* log : logs) {
            if (log->active == 1) continue;
            log->Launch(pacing, startX, -600.0);
            return;
        }
    } else if (kind <= 79) {
        for (Obj_mis_C* missile : missiles) {
            if (missile->active == 1) continue;
            missile->Launch(pacing, startX, -600.0);
            return;
        }
    } else {
        for (Obj_zob_C* zorble : zorbles) {
            if (zorble->active == 1) continue;
            zorble->Launch(pacing, startX, -600.0);
            return;
        }
    }
    // Every slot of the rolled kind is live: nothing this frame.
}

#include "objects/ObjectMgr_C.h"

#include "objects/Obj_mis_C.h"
#include "objects/Obj_wood_C.h"
#include "objects/Obj_zob_C.h"

ObjectMgr_C::ObjectMgr_C() {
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

int ObjectMgr_C::Update() { return 0; }
int ObjectMgr_C::Draw() { return 0; }
int ObjectMgr_C::Init() { return 0; }
void ObjectMgr_C::Spawn() {}

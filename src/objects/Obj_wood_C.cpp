#include "objects/Obj_wood_C.h"

int Obj_wood_C::Update() { return 0; }
int Obj_wood_C::Draw() { return 0; }
int Obj_wood_C::Init() {
    active = 0;
    cut = 0;
    framesSinceCut = 0;
    settled = 0;
    return 0;
}

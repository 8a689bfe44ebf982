#include "objects/Obj_mis_C.h"

int Obj_mis_C::Update() { return 0; }
int Obj_mis_C::Draw() { return 0; }
int Obj_mis_C::Init() {
    active = 0;
    return 0;
}

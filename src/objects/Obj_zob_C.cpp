#include "objects/Obj_zob_C.h"

int Obj_zob_C::Update() { return 0; }
int Obj_zob_C::Draw() { return 0; }
int Obj_zob_C::Init() {
    active = 0;
    return 0;
}
void Obj_zob_C::SpawnFragment() {}

#include "result/Result_C.h"

int Result_C::Update() { return 0; }
int Result_C::Draw() { return 0; }
int Result_C::Init() { return 0; }
int Result_C::Term() { return 0; }

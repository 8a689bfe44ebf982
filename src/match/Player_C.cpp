#include "match/Player_C.h"

int Player_C::Update() { return 0; }
int Player_C::Draw() { return 0; }
int Player_C::Init() { return 0; }
int Player_C::Term() { return 0; }

#include "match/Player2_C.h"

int Player2_C::Update() { return 0; }
int Player2_C::Draw() { return 0; }
int Player2_C::Init() { return 0; }
int Player2_C::Term() { return 0; }

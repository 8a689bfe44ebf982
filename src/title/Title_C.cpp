#include "title/Title_C.h"

int Title_C::Update() { return 0; }
int Title_C::Draw() { return 0; }
int Title_C::Init() { return 0; }
int Title_C::Term() { return 0; }

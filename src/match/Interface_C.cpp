#include "match/Interface_C.h"

int Interface_C::Draw() { return 0; }

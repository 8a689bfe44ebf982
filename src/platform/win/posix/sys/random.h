// getrandom from the system's own generator.
#pragma once
#include "../PosixOnWin32.h"

#define getrandom zw_getrandom

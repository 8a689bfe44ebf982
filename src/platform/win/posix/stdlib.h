// The C library's stdlib.h with realpath, on UTF-8 paths.
#pragma once
#include_next <stdlib.h>
#include "PosixOnWin32.h"

#define realpath zw_realpath
#define mkostemp zw_mkostemp

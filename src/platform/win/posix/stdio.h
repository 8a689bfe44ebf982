// The C library's stdio.h, its file names taken as UTF-8.
#pragma once
#include_next <stdio.h>
#include "PosixOnWin32.h"

#define fopen zw_fopen
#define rename zw_rename

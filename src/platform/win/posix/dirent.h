// Folder listings with UTF-8 names, in place of the C library's ANSI ones (see PosixOnWin32.h).
#pragma once
#include "PosixOnWin32.h"

#define DT_UNKNOWN 0
#define DT_DIR 4
#define DT_REG 8
#define DT_LNK 10

typedef ZW_DIR DIR;
#define dirent zw_dirent
#define opendir zw_opendir
#define fdopendir zw_fdopendir
#define readdir zw_readdir
#define closedir zw_closedir
#define dirfd zw_dirfd

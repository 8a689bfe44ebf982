// The C library's unistd.h with the POSIX calls it lacks or takes in the ANSI code page.
#pragma once
#include_next <unistd.h>
#include <io.h>
#include "PosixOnWin32.h"
#include <fcntl.h>
#include <sys/stat.h>

#define _PC_NAME_MAX 3
#define _PC_PATH_MAX 4

#define unlink zw_unlink
#define unlinkat zw_unlinkat
#define access zw_access
#define chdir zw_chdir
#define getcwd zw_getcwd
#define pread zw_pread
#define fsync zw_fsync
#define pathconf zw_pathconf
#define renameat zw_renameat

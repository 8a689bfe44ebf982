// The C library's fcntl.h with the POSIX flags and calls it lacks (see PosixOnWin32.h).
#pragma once
#include_next <fcntl.h>
#include <io.h>
#include "PosixOnWin32.h"

#define O_CLOEXEC _O_NOINHERIT
#define O_NONBLOCK 0
#define O_NOCTTY 0
#define O_NOFOLLOW ZW_O_NOFOLLOW
#define O_DIRECTORY ZW_O_DIRECTORY
#define AT_FDCWD ZW_AT_FDCWD
#define AT_SYMLINK_NOFOLLOW ZW_AT_SYMLINK_NOFOLLOW
#define AT_REMOVEDIR ZW_AT_REMOVEDIR

#define open zw_open
#define openat zw_openat

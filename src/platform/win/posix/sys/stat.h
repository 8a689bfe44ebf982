// The C library's sys/stat.h, its struct stat and calls replaced by ones that know links, take
// UTF-8 paths and give 64-bit sizes and a file's identity (see PosixOnWin32.h).
#pragma once
#include_next <sys/stat.h>
#include "../PosixOnWin32.h"

#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_IFSOCK
#define S_IFSOCK 0xC000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m) & S_IFMT) == S_IFLNK)
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(m) (((m) & S_IFMT) == S_IFSOCK)
#endif

#define stat zw_stat
#define lstat zw_lstat
#define fstat zw_fstat
#define fstatat zw_fstatat
#define mkdir zw_mkdir
#define mkdirat zw_mkdirat
#define fchmod zw_fchmod

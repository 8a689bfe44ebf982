// The POSIX calls the game's file code makes, on Win32's wide-character calls: paths are UTF-8
// everywhere, a folder is held open (and so cannot be moved away) while names are opened
// beneath it, and O_NOFOLLOW or AT_SYMLINK_NOFOLLOW never pass a reparse point (a link or a
// junction). The headers of this folder stand in front of the C library's own in the Windows
// build only, and map the POSIX names onto these.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZW_O_NOFOLLOW 0x01000000
#define ZW_O_DIRECTORY 0x02000000
#define ZW_AT_FDCWD (-100)
#define ZW_AT_SYMLINK_NOFOLLOW 0x100
#define ZW_AT_REMOVEDIR 0x200

struct zw_stat {
    unsigned long long st_dev;
    unsigned long long st_ino;
    unsigned int st_mode;
    unsigned int st_nlink;
    long long st_size;
    time_t st_atime;
    time_t st_mtime;
    time_t st_ctime;
};

struct zw_dirent {
    unsigned char d_type;
    char d_name[1024];  // one UTF-8 name: 255 UTF-16 units at most, 3 bytes each
};
typedef struct zw_dir ZW_DIR;

int zw_open(const char* path, int flags, ...);
int zw_openat(int dirfd, const char* path, int flags, ...);
int zw_stat(const char* path, struct zw_stat* st);
int zw_lstat(const char* path, struct zw_stat* st);
int zw_fstat(int fd, struct zw_stat* st);
int zw_fstatat(int dirfd, const char* path, struct zw_stat* st, int flags);
int zw_mkdir(const char* path, unsigned mode);
int zw_mkdirat(int dirfd, const char* path, unsigned mode);
int zw_rename(const char* from, const char* to);
int zw_renameat(int fromDir, const char* from, int toDir, const char* to);
int zw_unlink(const char* path);
int zw_unlinkat(int dirfd, const char* path, int flags);
int zw_access(const char* path, int mode);
int zw_chdir(const char* path);
char* zw_getcwd(char* buf, size_t size);
char* zw_realpath(const char* path, char* resolved);
ssize_t zw_pread(int fd, void* buf, size_t count, long long offset);
int zw_fsync(int fd);
long zw_pathconf(const char* path, int name);
int zw_mkostemp(char* templ, int flags);
int zw_fchmod(int fd, unsigned mode);
ssize_t zw_getrandom(void* buf, size_t count, unsigned flags);
FILE* zw_fopen(const char* path, const char* mode);

ZW_DIR* zw_opendir(const char* path);
ZW_DIR* zw_fdopendir(int fd);
struct zw_dirent* zw_readdir(ZW_DIR* dir);
int zw_closedir(ZW_DIR* dir);
int zw_dirfd(ZW_DIR* dir);

#ifdef __cplusplus
}
#endif

// Files and folders by the POSIX calls the game makes, on Win32's wide-character calls.
#include <windows.h>
#include <winioctl.h>
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "WideText.h"
#include "posix/PosixOnWin32.h"

using plat::win::ErrnoOfLastError;
using plat::win::Narrow;
using plat::win::Widen;

namespace {

constexpr long long kUnixEpochIn100ns = 116444736000000000LL;

int Fail(int error) {
    errno = error;
    return -1;
}

int FailWin32() { return Fail(ErrnoOfLastError()); }

// From a root or a drive's root. "C:x" is no way out of a folder: it names "x" in drive C's
// current folder, and beneath a folder it is one more name there.
bool IsAbsolute(const std::wstring& p) {
    return (!p.empty() && (p[0] == L'\\' || p[0] == L'/')) ||
           (p.size() >= 3 && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/'));
}

// Where an open file lies, links followed, as a \\?\ path.
bool FinalPathOf(HANDLE h, std::wstring& out) {
    DWORD size = MAX_PATH;
    for (;;) {
        out.resize(size);
        DWORD n = GetFinalPathNameByHandleW(h, out.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return FailWin32(), false;
        if (n < size) {
            out.resize(n);
            return true;
        }
        size = n + 1;
    }
}

// The folder an open descriptor holds, as \\?\ path: names joined to it are taken as they are,
// never as devices (CON), drive letters or with their trailing dots and spaces dropped.
bool FolderOf(int fd, std::wstring& out) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return Fail(EBADF), false;
    return FinalPathOf(h, out);
}

// The path `rel` names from the folder open as `dirfd`. A ".." is refused: what is opened by
// name from a folder stays beneath it.
bool PathAt(int dirfd, const char* rel, std::wstring& out) {
    std::wstring w;
    if (!Widen(rel, w)) return false;
    for (wchar_t& c : w) {
        if (c == L'/') c = L'\\';
    }
    // The data's folders come spelt as on Unix, the current folder's drive as the first name
    // ("/Z:/game/data.dat"): the drive itself, as "\\Z:" never is a place on Windows.
    if (w.size() >= 3 && w[0] == L'\\' && w[2] == L':' && ((w[1] | 0x20) >= L'a' && (w[1] | 0x20) <= L'z') &&
        (w.size() == 3 || w[3] == L'\\')) {
        w.erase(0, 1);
        if (w.size() == 2) w += L'\\';
    }
    if (dirfd == ZW_AT_FDCWD || IsAbsolute(w)) {
        out = std::move(w);
        return true;
    }
    if (w.empty()) return Fail(ENOENT), false;
    if (!FolderOf(dirfd, out)) return false;
    for (std::size_t i = 0, j; i <= w.size(); i = j + 1) {
        j = w.find(L'\\', i);
        if (j == std::wstring::npos) j = w.size();
        std::wstring part = w.substr(i, j - i);
        if (part.empty() || part == L".") continue;
        if (part == L"..") return Fail(EACCES), false;
        if (out.back() != L'\\') out += L'\\';  // a drive's root ends in one already
        out += part;
    }
    return true;
}

bool Wide(const char* path, std::wstring& out) { return PathAt(ZW_AT_FDCWD, path, out); }

// A link or a junction: a reparse point that names another place, not a file's own data
// kept elsewhere (a cloud placeholder, a deduplicated file).
bool IsLink(HANDLE h) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) return false;
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Wine shows a Unix symbolic link as what it leads to, with no reparse point: a file opened
// by its full \\?\ name must still be found there.
bool LeadsElsewhere(HANDLE h, const std::wstring& path) {
    std::wstring final;
    if (path.rfind(L"\\\\?\\", 0) != 0 || !FinalPathOf(h, final)) return false;
    return CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), path.c_str(),
                                static_cast<int>(path.size()), TRUE) != CSTR_EQUAL;
}

HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD disposition, bool noFollow, bool folder) {
    // A folder held open cannot be renamed or removed while names are opened beneath it.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (folder ? 0 : FILE_SHARE_DELETE);
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                           flags | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (h != INVALID_HANDLE_VALUE && noFollow && !IsLink(h)) {
        // Some other kind of reparse point: its data are the file's own, read through it.
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(h);
            h = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
        }
    }
    return h;
}

time_t UnixTime(const FILETIME& ft) {
    long long t = (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<time_t>((t - kUnixEpochIn100ns) / 10000000LL);
}

int StatOf(HANDLE h, bool linkItself, struct zw_stat* st) {
    std::memset(st, 0, sizeof *st);
    DWORD type = GetFileType(h);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        st->st_mode = (type == FILE_TYPE_CHAR ? _S_IFCHR : _S_IFIFO) | 0666;
        st->st_nlink = 1;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return FailWin32();
    if (linkItself && IsLink(h)) st->st_mode = 0xA000 | 0777;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) st->st_mode = _S_IFDIR | 0755;
    else st->st_mode = _S_IFREG | ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644);
    st->st_dev = info.dwVolumeSerialNumber;
    st->st_ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    st->st_nlink = info.nNumberOfLinks;
    st->st_size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                         info.nFileSizeLow);
    st->st_atime = UnixTime(info.ftLastAccessTime);
    st->st_mtime = UnixTime(info.ftLastWriteTime);
    st->st_ctime = UnixTime(info.ftCreationTime);
    return 0;
}

int StatPath(const std::wstring& path, struct zw_stat* st, bool noFollow) {
    HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, noFollow, false);
    if (h == INVALID_HANDLE_VALUE) return FailWin32();
    int r = StatOf(h, noFollow, st);
    CloseHandle(h);
    return r;
}

int OpenPath(const std::wstring& path, int flags) {
    const int how = flags & (_O_RDONLY | _O_WRONLY | _O_RDWR);
    const bool folder = flags & ZW_O_DIRECTORY;
    const bool noFollow = flags & ZW_O_NOFOLLOW;
    DWORD access = how == _O_WRONLY ? GENERIC_WRITE : how == _O_RDWR ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    if (folder) access = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & _O_CREAT) && (flags & _O_EXCL)) disposition = CREATE_NEW;
    else if ((flags & _O_CREAT) && (flags & _O_TRUNC)) disposition = CREATE_ALWAYS;
    else if (flags & _O_CREAT) disposition = OPEN_ALWAYS;
    else if (flags & _O_TRUNC) disposition = TRUNCATE_EXISTING;
    HANDLE h = OpenHandle(path, access, disposition, noFollow, folder);
    if (h == INVALID_HANDLE_VALUE) return FailWin32();
    BY_HANDLE_FILE_INFORMATION info;
    int error = 0;
    if (!GetFileInformationByHandle(h, &info)) {
        if (folder) error = ENOTDIR;  // a device is no folder; any other file is read as it is
    } else if (noFollow && (IsLink(h) || LeadsElsewhere(h, path))) {
        error = ELOOP;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (how != _O_RDONLY) error = EISDIR;
    } else if (folder) {
        error = ENOTDIR;
    }
    if (error != 0) {
        CloseHandle(h);
        return Fail(error);
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), how | (flags & _O_APPEND) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return Fail(EMFILE);
    }
    return fd;
}

int CheckDone(BOOL ok) { return ok ? 0 : FailWin32(); }

// A name handed back in the caller's buffer of `size` bytes, or in a fresh one when none is
// given; `tooLong` when it does not fit.
char* CopyOut(const std::string& utf8, char* buf, std::size_t size, int tooLong) {
    if (!buf) {
        buf = static_cast<char*>(std::malloc(utf8.size() + 1));
        if (!buf) return errno = ENOMEM, nullptr;
    } else if (utf8.size() + 1 > size) {
        return errno = tooLong, nullptr;
    }
    std::memcpy(buf, utf8.c_str(), utf8.size() + 1);
    return buf;
}

// Text read and written as it is: a trace written on Windows is byte for byte Linux's.
__attribute__((constructor)) void BinaryStandardStreams() {
    _fmode = _O_BINARY;
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

}  // namespace

struct zw_dir {
    int fd = -1;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found{};
    bool pending = false;
    zw_dirent entry{};
};

extern "C" {

int zw_open(const char* path, int flags, ...) {
    std::wstring w;
    return Wide(path, w) ? OpenPath(w, flags) : -1;
}

int zw_openat(int dirfd, const char* path, int flags, ...) {
    std::wstring w;
    return PathAt(dirfd, path, w) ? OpenPath(w, flags) : -1;
}

int zw_stat(const char* path, struct zw_stat* st) { return zw_fstatat(ZW_AT_FDCWD, path, st, 0); }

int zw_lstat(const char* path, struct zw_stat* st) {
    return zw_fstatat(ZW_AT_FDCWD, path, st, ZW_AT_SYMLINK_NOFOLLOW);
}

int zw_fstatat(int dirfd, const char* path, struct zw_stat* st, int flags) {
    std::wstring w;
    if (!PathAt(dirfd, path, w)) return -1;
    return StatPath(w, st, flags & ZW_AT_SYMLINK_NOFOLLOW);
}

int zw_fstat(int fd, struct zw_stat* st) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
    return StatOf(h, false, st);
}

int zw_mkdir(const char* path, unsigned mode) { return zw_mkdirat(ZW_AT_FDCWD, path, mode); }

int zw_mkdirat(int dirfd, const char* path, unsigned) {
    std::wstring w;
    if (!PathAt(dirfd, path, w)) return -1;
    return CheckDone(CreateDirectoryW(w.c_str(), nullptr));
}

int zw_rename(const char* from, const char* to) { return zw_renameat(ZW_AT_FDCWD, from, ZW_AT_FDCWD, to); }

// Replaces what stands at `to`, a link itself rather than what it leads to.
int zw_renameat(int fromDir, const char* from, int toDir, const char* to) {
    std::wstring a, b;
    if (!PathAt(fromDir, from, a) || !PathAt(toDir, to, b)) return -1;
    return CheckDone(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
}

int zw_unlink(const char* path) { return zw_unlinkat(ZW_AT_FDCWD, path, 0); }

int zw_unlinkat(int dirfd, const char* path, int flags) {
    std::wstring w;
    if (!PathAt(dirfd, path, w)) return -1;
    if (flags & ZW_AT_REMOVEDIR) return CheckDone(RemoveDirectoryW(w.c_str()));
    DWORD attributes = GetFileAttributesW(w.c_str());
    // A link to a folder is removed as a folder, never what it leads to.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Fail(EISDIR);
        return CheckDone(RemoveDirectoryW(w.c_str()));
    }
    return CheckDone(DeleteFileW(w.c_str()));
}

int zw_access(const char* path, int mode) {
    std::wstring w;
    if (!Wide(path, w)) return -1;
    DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FailWin32();
    if ((mode & 2) && (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(EACCES);
    return 0;
}

int zw_chdir(const char* path) {
    std::wstring w;
    if (!Wide(path, w)) return -1;
    return CheckDone(SetCurrentDirectoryW(w.c_str()));
}

char* zw_getcwd(char* buf, size_t size) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring w(n, L'\0');
    n = GetCurrentDirectoryW(n, w.data());
    std::string utf8;
    if (n == 0 || !Narrow(w.c_str(), n, utf8)) return errno = EIO, nullptr;
    return CopyOut(utf8, buf, size, ERANGE);
}

// The file's final name, links followed, without the \\?\ Windows adds to it.
char* zw_realpath(const char* path, char* resolved) {
    std::wstring w, full;
    if (!Wide(path, w)) return nullptr;
    HANDLE h = OpenHandle(w, FILE_READ_ATTRIBUTES, OPEN_EXISTING, false, false);
    if (h == INVALID_HANDLE_VALUE) return FailWin32(), nullptr;
    bool ok = FinalPathOf(h, full);
    CloseHandle(h);
    if (!ok) return nullptr;
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) full = L"\\\\" + full.substr(8);
    else if (full.rfind(L"\\\\?\\", 0) == 0) full = full.substr(4);
    std::string utf8;
    if (!Narrow(full.c_str(), full.size(), utf8)) return nullptr;
    return CopyOut(utf8, resolved, MAX_PATH, ENAMETOOLONG);
}

// Reads at an offset; the descriptor's own position is not kept, and no caller relies on it.
ssize_t zw_pread(int fd, void* buf, size_t count, long long offset) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
    if (offset < 0) return Fail(EINVAL);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD want = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!ReadFile(h, buf, want, &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        return FailWin32();
    }
    return static_cast<ssize_t>(got);
}

int zw_fsync(int fd) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return Fail(EBADF);
    BY_HANDLE_FILE_INFORMATION info;
    // A folder's entries are the file system's to keep: Windows has nothing to flush there.
    if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    return CheckDone(FlushFileBuffers(h));
}

long zw_pathconf(const char*, int name) {
    if (name == 3) return 255;    // _PC_NAME_MAX, in UTF-16 units
    if (name == 4) return 32767;  // _PC_PATH_MAX: names beneath a folder go by \\?\ paths
    return Fail(EINVAL);
}

int zw_mkostemp(char* templ, int flags) {
    std::size_t n = std::strlen(templ);
    if (n < 6 || std::strcmp(templ + n - 6, "XXXXXX") != 0) return Fail(EINVAL);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char r[6];
        if (zw_getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) return -1;
        for (int i = 0; i < 6; ++i) templ[n - 6 + i] = kLetters[r[i] % 36];
        int fd = zw_open(templ, _O_RDWR | _O_CREAT | _O_EXCL | flags);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return Fail(EEXIST);
}

// Windows keeps no permission bits: a file is as open as the folder it is made in.
int zw_fchmod(int fd, unsigned) {
    return _get_osfhandle(fd) == -1 ? Fail(EBADF) : 0;
}

ssize_t zw_getrandom(void* buf, size_t count, unsigned) {
    if (count > 0x10000) count = 0x10000;
    if (BCryptGenRandom(nullptr, static_cast<PUCHAR>(buf), static_cast<ULONG>(count),
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return Fail(EIO);
    return static_cast<ssize_t>(count);
}

FILE* zw_fopen(const char* path, const char* mode) {
    std::wstring w, m;
    if (!Wide(path, w) || !Widen(mode, m)) return nullptr;
    return _wfopen(w.c_str(), m.c_str());
}

ZW_DIR* zw_opendir(const char* path) {
    int fd = zw_open(path, _O_RDONLY | ZW_O_DIRECTORY);
    if (fd < 0) return nullptr;
    ZW_DIR* d = zw_fdopendir(fd);
    if (!d) {
        int saved = errno;
        _close(fd);
        errno = saved;
    }
    return d;
}

ZW_DIR* zw_fdopendir(int fd) {
    std::wstring pattern;
    if (!FolderOf(fd, pattern)) return nullptr;
    pattern += L"\\*";
    ZW_DIR* d = new (std::nothrow) ZW_DIR;
    if (!d) return errno = ENOMEM, nullptr;
    d->fd = fd;
    d->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &d->found, FindExSearchNameMatch, nullptr, 0);
    if (d->find == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
        int error = ErrnoOfLastError();
        delete d;
        return errno = error, nullptr;
    }
    d->pending = d->find != INVALID_HANDLE_VALUE;
    return d;
}

struct zw_dirent* zw_readdir(ZW_DIR* d) {
    while (d->pending) {
        const WIN32_FIND_DATAW f = d->found;
        if (!FindNextFileW(d->find, &d->found)) {
            d->pending = false;
            if (GetLastError() != ERROR_NO_MORE_FILES) errno = ErrnoOfLastError();
        }
        std::string name;
        int saved = errno;
        // A name with a lone surrogate has no UTF-8 spelling, and so no name the game could use.
        bool spelt = Narrow(f.cFileName, std::wcslen(f.cFileName), name);
        errno = saved;
        if (!spelt || name.size() >= sizeof d->entry.d_name) continue;
        std::memcpy(d->entry.d_name, name.c_str(), name.size() + 1);
        d->entry.d_type = (f.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0
                          : (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 4
                                                                             : 8;
        return &d->entry;
    }
    return nullptr;
}

int zw_closedir(ZW_DIR* d) {
    if (d->find != INVALID_HANDLE_VALUE) FindClose(d->find);
    int r = _close(d->fd);
    delete d;
    return r;
}

int zw_dirfd(ZW_DIR* d) { return d->fd; }

}  // extern "C"

/*
 * Converts between UTF-8 and UTF-16 and turns Win32 errors into errno values. Both conversions
 * call Windows twice, first to measure and then to fill, and refuse malformed text instead of
 * putting a substitute character in it. They clear the output first, so a refusal leaves it empty.
 */
#include "WideText.h"

#include <windows.h>

#include <cerrno>

namespace plat::win {

bool Widen(const char* utf8, std::wstring& out) {
    out.clear();
    if (!*utf8) return true;
    // Length -1 reads up to the terminating zero and counts it: "abc" gives 4, and dropping the
    // last unit leaves 3.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0) return errno = EILSEQ, false;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out.data(), n);
    out.pop_back();  // the terminating zero
    return true;
}

bool Narrow(const wchar_t* wide, std::size_t length, std::string& out) {
    out.clear();
    // Windows fails a conversion of length 0, so without this an empty text would be reported as
    // malformed.
    if (length == 0) return true;
    int in = static_cast<int>(length);
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, in, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return errno = EILSEQ, false;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, in, out.data(), n, nullptr, nullptr);
    return true;
}

// Call it straight after the failure, before another Win32 call replaces the thread's last error.
// Codes not listed become EIO.
int ErrnoOfLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER: return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
        default: return EIO;
    }
}

}  // namespace plat::win

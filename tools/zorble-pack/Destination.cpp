/*
 * Writes files beneath one opened folder so that each appears whole or not at all. Open makes and
 * opens the root; Begin then walks to a file's folder one component at a time and hands out a
 * descriptor for a temporary there, and Finish renames that temporary over the final name. Only
 * one file can be in progress, since the temporary's name, the final name and the folder
 * descriptor are shared state between Begin and Finish.
 */
#include "Destination.h"

#include <fcntl.h>
#ifdef __linux__
#include <linux/openat2.h>
#endif
#include <sys/random.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#ifndef NAME_MAX
#define NAME_MAX 255
#endif

namespace {

constexpr mode_t kFolderMode = 0777;
constexpr mode_t kFileMode = 0666;
constexpr int kTempTries = 16;

// Opens one name inside `at`, refusing links and anything that would leave `at`: openat2
// where the kernel has it, else openat with O_NOFOLLOW (enough for a single component).
int OpenBeneath(int at, const std::string& name, int flags, mode_t mode) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
#ifdef SYS_openat2
    open_how how{};
    how.flags = static_cast<unsigned>(flags);
    // openat2 rejects a nonzero mode with EINVAL unless a file may be created.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, at, name.c_str(), &how, sizeof how);
    // ENOSYS means a kernel without the call, and EPERM can come from a sandbox's filter; both
    // fall through to openat. Other errors, such as ELOOP or EEXIST, go back to the caller.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
#endif
    return ::openat(at, name.c_str(), flags, mode);
}

bool MakeDirs(const std::string& path) {
    // Starting at 1 keeps a leading slash from yielding an empty name: "/a/b" makes "/a", then
    // "/a/b".
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string d = path.substr(0, i);
            if (::mkdir(d.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

void CloseKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

// A short name, so that it fits wherever the file's own name does: never guessed in advance.
std::string TempName() {
    std::uint64_t r = 0;
    if (::getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) r ^= static_cast<std::uint64_t>(::getpid());
    char buf[32];
    // 48 random bits give 12 hex digits, so the name is 16 characters long.
    std::snprintf(buf, sizeof buf, ".zp-%012llx", static_cast<unsigned long long>(r & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace

Destination::~Destination() {
    // Must come before folderFd_ is closed, as the temporary is removed relative to it.
    DropTemp();
    if (folderFd_ >= 0) ::close(folderFd_);
    if (fd_ >= 0) ::close(fd_);
}

Destination::Limits Destination::LimitsOf(const std::string& path) {
    std::string at = path;
    struct stat st;
    while (!at.empty() && ::stat(at.c_str(), &st) != 0) {
        std::size_t end = at.find_last_not_of('/');
        std::size_t slash = end == std::string::npos ? std::string::npos : at.rfind('/', end);
        // Cuts the last component: "out/new" becomes "out", "/new" becomes "/", and "new" becomes
        // empty, which stands for the current folder.
        at.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    }
    const char* folder = at.empty() ? "." : at.c_str();
    Limits l;
    errno = 0;
    l.name = ::pathconf(folder, _PC_NAME_MAX);
    // pathconf also returns -1 when there is no limit, and then leaves errno alone, hence the
    // reset before each call.
    if (l.name < 0) l.name = errno == 0 ? LONG_MAX : NAME_MAX;
    errno = 0;
    l.path = ::pathconf(folder, _PC_PATH_MAX);
    if (l.path < 0) l.path = errno == 0 ? LONG_MAX : PATH_MAX;
    return l;
}

bool Destination::Open(const std::string& path) {
    if (path.empty() || !MakeDirs(path)) return false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

bool Destination::EnterFolder(const std::string& folder) {
    if (folderFd_ >= 0 && folder == folder_) return true;
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    // A duplicate, because the walk closes each descriptor it leaves while fd_ must stay open for
    // later files.
    int at = ::dup(fd_);
    for (std::size_t i = 0; at >= 0 && i < folder.size();) {
        std::size_t slash = folder.find('/', i);
        if (slash == std::string::npos) slash = folder.size();
        std::string name = folder.substr(i, slash - i);
        int next = -1;
        if (name.empty() || name == "." || name == "..") errno = EINVAL;
        else if (::mkdirat(at, name.c_str(), kFolderMode) == 0 || errno == EEXIST) {
            // EEXIST may also mean a file or a link; this open refuses both.
            next = OpenBeneath(at, name, O_RDONLY | O_DIRECTORY, 0);
        }
        CloseKeepingErrno(at);
        at = next;
        i = slash + 1;
    }
    if (at < 0) return false;
    folderFd_ = at;
    folder_ = folder;
    return true;
}

int Destination::Begin(const std::string& inner) {
    DropTemp();
    std::size_t slash = inner.rfind('/');
    std::string name = slash == std::string::npos ? inner : inner.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return -1;
    }
    if (!EnterFolder(slash == std::string::npos ? std::string() : inner.substr(0, slash))) return -1;
    for (int i = 0; i < kTempTries; ++i) {
        std::string temp = TempName();
        int fd = OpenBeneath(folderFd_, temp, O_WRONLY | O_CREAT | O_EXCL, kFileMode);
        if (fd >= 0) {
            temp_ = temp;
            name_ = name;
            return fd;
        }
        // Only a name already taken is worth another try.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool Destination::Finish(int fd, bool written) {
    // The close comes first so that it happens even after a failed write, and its own error counts
    // as failure.
    bool ok = ::close(fd) == 0 && written && !temp_.empty();
    // Renaming replaces whatever stands there (a link included) and never follows it.
    if (ok && ::renameat(folderFd_, temp_.c_str(), folderFd_, name_.c_str()) != 0) ok = false;
    if (ok) temp_.clear();
    DropTemp();
    return ok;
}

void Destination::DropTemp() {
    if (temp_.empty()) return;
    int saved = errno;
    ::unlinkat(folderFd_, temp_.c_str(), 0);
    errno = saved;
    temp_.clear();
}

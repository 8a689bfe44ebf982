#include "Destination.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr mode_t kFolderMode = 0777;
constexpr mode_t kFileMode = 0666;

// Opens one name inside `at`, refusing links and anything that would leave `at`: openat2
// where the kernel has it, else openat with O_NOFOLLOW (enough for a single component).
int OpenBeneath(int at, const std::string& name, int flags, mode_t mode) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
#ifdef SYS_openat2
    open_how how{};
    how.flags = static_cast<unsigned>(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, at, name.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
#endif
    return ::openat(at, name.c_str(), flags, mode);
}

bool MakeDirs(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string d = path.substr(0, i);
            if (::mkdir(d.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

Destination::~Destination() {
    if (fd_ >= 0) ::close(fd_);
}

bool Destination::Open(const std::string& path) {
    if (path.empty() || !MakeDirs(path)) return false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
}

int Destination::Create(const std::string& inner) const {
    int at = fd_;
    std::size_t i = 0;
    while (true) {
        std::size_t slash = inner.find('/', i);
        std::string name = inner.substr(i, slash == std::string::npos ? slash : slash - i);
        if (name.empty() || name == "." || name == "..") {
            errno = EINVAL;
            break;
        }
        int next = -1;
        if (slash == std::string::npos) {
            // Replace, never write through: whatever stands there (a link included) goes.
            if (::unlinkat(at, name.c_str(), 0) != 0 && errno != ENOENT) break;
            next = OpenBeneath(at, name, O_WRONLY | O_CREAT | O_EXCL, kFileMode);
        } else {
            if (::mkdirat(at, name.c_str(), kFolderMode) != 0 && errno != EEXIST) break;
            next = OpenBeneath(at, name, O_RDONLY | O_DIRECTORY, 0);
        }
        if (at != fd_) {
            int saved = errno;
            ::close(at);
            errno = saved;
        }
        at = next;
        if (at < 0 || slash == std::string::npos) return at;
        i = slash + 1;
    }
    int saved = errno;
    if (at != fd_) ::close(at);
    errno = saved;
    return -1;
}

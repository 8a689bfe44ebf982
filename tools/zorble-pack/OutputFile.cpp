/*
 * Writes a file under a temporary name in the target's folder, so the target keeps its old content
 * until the rename. The calls go Begin, WriteAll, Close, Commit. fd_ and temp_ say what is still
 * owed: Close gives up the descriptor, Commit the name, and the destructor clears away whichever
 * is left.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr mode_t kFileMode = 0666;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

const char* OutputFile::CheckTarget() const {
    struct stat st;
    // lstat looks at a link itself, not at what it points to. A path that is absent passes.
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return "exists and is not a regular file";
    }
    return nullptr;
}

const char* OutputFile::Begin(const std::string& path) {
    path_ = path;
    if (path.empty()) return "cannot write";
    if (const char* why = CheckTarget()) return why;
    // "out/data.dat" gives "out/.data.dat.XXXXXX": in one folder, the rename stays within one file
    // system.
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = folder + "." + base + ".XXXXXX";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    // mkstemp creates exclusively: a link planted under the name makes it fail, not follow.
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) return "cannot write";
    temp_ = buf.data();
    // The mask can only be read by setting it, hence the two calls. mkostemp makes the file 0600;
    // with a mask of 022 this widens it to 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, kFileMode & ~mask);
    return nullptr;
}

bool OutputFile::WriteFd(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::Close() {
    bool ok = fd_ >= 0 && ::close(fd_) == 0;
    // Forgotten even when close fails, so the destructor does not close the number again.
    fd_ = -1;
    return ok;
}

const char* OutputFile::Commit() {
    // Asked again, since the target may have changed after Begin.
    if (const char* why = CheckTarget()) return why;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return "cannot write";
    temp_.clear();
    return nullptr;
}

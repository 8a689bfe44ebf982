/*
 * Reads bounded input files whole and opens output files without following a final link where the
 * platform allows it. Checks are made on the open descriptor and not on the path, so the file
 * examined is the file used.
 */
#include "app/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadSmallFile(const std::string& path, const char* what, std::size_t mostBytes, std::string& out,
                   std::string& error) {
    const std::string name = std::string(what) + " " + path;
    bool standardInput = path == "-";
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the check below
    // then refuses.
    int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error = "cannot read " + name + ": " + std::strerror(errno), false;
    struct stat st;
    if (!standardInput && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return error = name + " is not a regular file", false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + name + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        // Tested before appending, so exactly mostBytes still passes. Text already in out counts
        // too, so callers should pass it empty. On failure it may hold part of the file.
        if (out.size() + static_cast<std::size_t>(got) > mostBytes) {
            error = name + " is over " + std::to_string(mostBytes >> 20) + " MiB";
            ok = false;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput) close(fd);
    return ok;
}

std::FILE* CreateOutputFile(const std::string& path) {
#if defined(O_NOFOLLOW) && !defined(__EMSCRIPTEN__)  // node's files under the browser build's tools know no such flag
#if defined(O_NONBLOCK) && !defined(_WIN32)
    // A FIFO no one reads is refused at once rather than waited on; writes block as usual after.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return nullptr;
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        // close may change errno, which the caller reads for its message.
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
#else
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
#endif
#ifdef _WIN32
    std::FILE* f = _fdopen(fd, "wb");
#else
    std::FILE* f = fdopen(fd, "wb");
#endif
    // fdopen owns the descriptor only on success, so a failure must close it here.
    if (!f) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

/*
 * Works out where the game's folder lies, makes it along with missing parents, and replaces a file
 * in it as a whole. Failures come back as errno values, which the callers put into words.
 * ReplaceFile works inside a folder descriptor that the caller opened and still has to close.
 */
#include "platform/os/FolderFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

namespace plat::detail {

namespace {

constexpr int kTempTries = 16;

// One write may take only part of the data or be interrupted by a signal, so this carries on from
// done until all size bytes are out.
bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string GameFolder(const char* xdgVariable, const char* underHome) {
#ifdef _WIN32
    (void)xdgVariable, (void)underHome;  // settings and records both under the roaming folder
    return plat::win::AppDataFolder("zorble");
#else
    const char* xdg = std::getenv(xdgVariable);
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/zorble";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/zorble";
    return {};
#endif
}

// Tries the folder itself first and climbs only on ENOENT: with just /a there, /a/b/c makes /a/b
// and then tries /a/b/c again. EEXIST counts as success even for a plain file, which the caller's
// open then has to catch.
int MakeFolder(const std::string& folder, int depth) {
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return 0;
    std::size_t slash = folder.rfind('/');
    if (errno != ENOENT || depth == 0 || slash == std::string::npos || slash == 0) return errno;
    int err = MakeFolder(folder.substr(0, slash), depth - 1);
    if (err != 0) return err;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

ReplaceResult ReplaceFile(int dir, const char* name, const char* data, std::size_t size) {
    ReplaceResult result;
    int fd = -1;
    for (int i = 0; i < kTempTries && fd < 0; ++i) {
        result.temp = std::string(name) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(i);
        fd = openat(dir, result.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A name already taken moves on to the next number; another error would only repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        result.error = errno;
        result.step = ReplaceStep::MakingTemp;
        result.temp.clear();
        return result;
    }
    bool good = WriteAll(fd, data, size) && fsync(fd) == 0;
    // Kept now, because close may set errno anew.
    int err = good ? 0 : errno;
    if (close(fd) != 0 && good) {
        good = false;
        err = errno;
    }
    if (!good) {
        result.step = ReplaceStep::WritingTemp;
        result.error = err;
    } else if (renameat(dir, result.temp.c_str(), dir, name) != 0) {
        result.step = ReplaceStep::Renaming;
        result.error = errno;
    } else {
        fsync(dir);  // the rename itself reaches the disk
        return result;
    }
    unlinkat(dir, result.temp.c_str(), 0);
    return result;
}

}  // namespace plat::detail

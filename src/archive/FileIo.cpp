/*
 * Loops over pread, which leaves the descriptor's own file position alone, until the count is met
 * or no more bytes come.
 */
#include "archive/FileIo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace arc {

std::uint64_t ReadSomeAt(int fd, std::uint8_t* buffer, std::uint64_t count, std::uint64_t offset) {
    const std::uint64_t maxOffset = static_cast<std::uint64_t>(INT64_MAX);
    if (offset > maxOffset) return 0;
    // Keeps offset + done within a signed 64-bit range; ReadAt then gets fewer bytes than it asked
    // for and fails.
    if (count > maxOffset - offset) count = maxOffset - offset;
    std::uint64_t done = 0;
    while (done < count) {
        std::uint64_t chunk = count - done;
        if (chunk > (std::uint64_t{1} << 30)) chunk = std::uint64_t{1} << 30;
        ssize_t n = ::pread(fd, buffer + done, static_cast<std::size_t>(chunk),
                            static_cast<off_t>(offset + done));
        // A signal came before any byte arrived, so the same chunk is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::uint64_t>(n);
    }
    return done;
}

bool ReadAt(int fd, std::uint8_t* buffer, std::uint64_t count, std::uint64_t offset) {
    return ReadSomeAt(fd, buffer, count, offset) == count;
}

}  // namespace arc

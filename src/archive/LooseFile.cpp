#include "archive/LooseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/FileIo.h"

namespace arc {

LooseFile::~LooseFile() {
    if (fd_ >= 0) ::close(fd_);
}

ArchiveStatus LooseFile::Open(const std::string& diskPath) {
    // Non-blocking, then only a regular file: a FIFO or a device is no file of the game's.
    fd_ = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return ArchiveStatus::NotFound;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ArchiveStatus::NotFound;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return ArchiveStatus::Ok;
}

std::uint64_t LooseFile::Read(void* buffer, std::uint64_t count) {
    count = Clamp(count);
    if (count == 0) return 0;
    std::uint64_t n = ReadSomeAt(fd_, static_cast<std::uint8_t*>(buffer), count, position_);
    position_ += n;
    return n;
}

}  // namespace arc

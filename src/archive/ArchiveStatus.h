// Outcome of an archive operation. Every fault of a file is a status. Buffers sized by a file
// are allocated without throwing (NoMemory); the standard containers of the bookkeeping may
// throw std::bad_alloc, caught once where the layer is entered (ArchiveFileSystem::Open for
// the game, the tools' main).
#pragma once

namespace arc {

enum class ArchiveStatus {
    Ok,
    NotFound,     // no such file, entry or directory
    NotArchive,   // bad magic under both keys, a version above 6, a short header
    Corrupt,      // an offset, count, range or compressed stream that does not hold together
    IoError,      // the operating system refused a read or write
    NoMemory,
    TooManyOpen,  // the file or archive table is full
    BadArgument,
    TooLarge,     // beyond what the format or a set limit allows
};

const char* StatusText(ArchiveStatus s);

}  // namespace arc

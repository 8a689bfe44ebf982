/*
 * Gives each status a short text for messages.
 */
#include "archive/ArchiveStatus.h"

namespace arc {

const char* StatusText(ArchiveStatus s) {
    // Without a default case, compilers that warn about unhandled enumerators point here when a
    // status is added; a value outside the enumeration falls through to "unknown".
    switch (s) {
        case ArchiveStatus::Ok: return "ok";
        case ArchiveStatus::NotFound: return "not found";
        case ArchiveStatus::NotArchive: return "not an archive";
        case ArchiveStatus::Corrupt: return "corrupt";
        case ArchiveStatus::IoError: return "read or write error";
        case ArchiveStatus::NoMemory: return "out of memory";
        case ArchiveStatus::TooManyOpen: return "too many open files";
        case ArchiveStatus::BadArgument: return "bad argument";
        case ArchiveStatus::TooLarge: return "too large";
    }
    return "unknown";
}

}  // namespace arc

// The file layer under the game's loaders: serves each path from a packed archive lying
// on the path below the current folder, or else from the loose file. One set of settings
// for the whole process; every call takes the layer's lock, so any thread may use it.
#pragma once
#include <cstdint>

#include "archive/ArchiveStatus.h"

namespace arc {

class ArchiveFileSystem {
public:
    static constexpr int kMaxArchives = 4096;
    static constexpr int kMaxFiles = 32768;

    // Empty, null or 64 characters and longer: back to "DXA".
    static void SetExtension(const char* extension);
    // The first 12 bytes are kept; null forgets the key string.
    static void SetKeyString(const char* keyString);

    // A non-zero handle, or 0 when the path cannot be served (LastStatus says why).
    static int Open(const char* path);
    static std::uint64_t Read(int handle, void* buffer, std::uint64_t count);
    // origin 0 = start, 1 = current position, 2 = end; clamped to 0 .. size. -1: bad handle.
    static int Seek(int handle, std::int64_t offset, int origin);
    static std::int64_t Tell(int handle);  // -1: bad handle
    static bool AtEnd(int handle);
    static std::int64_t Size(int handle);  // -1: bad handle
    static int Close(int handle);          // 0, or -1 for a bad handle

    // Why the calling thread's last Open failed.
    static ArchiveStatus LastStatus();

    // For tests and tools: how many archives are in the table, and how many archive headers
    // have been read since start-up.
    static int OpenArchiveCount();
    static std::uint64_t HeaderReads();
    // Closes every file and archive and forgets the settings and the cache.
    static void Reset();
};

}  // namespace arc

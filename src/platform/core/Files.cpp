#include "platform/Files.h"

#include "archive/ArchiveFileSystem.h"
#include "platform/core/StartupHeap.h"

// Every asset is read through the archive-aware file layer: data.dat when it lies on the
// path, the loose file otherwise.
namespace plat {

void SetArchiveExtension(const char* ext) { arc::ArchiveFileSystem::SetExtension(ext); }
void SetArchiveKeyString(const char* key) { arc::ArchiveFileSystem::SetKeyString(key); }

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
    using FS = arc::ArchiveFileSystem;
    int h = FS::Open(path);
    if (h == 0) return false;
    std::int64_t size = FS::Size(h);
    bool ok = size >= 0 && static_cast<std::uint64_t>(size) <= kMostAssetBytes;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        std::uint64_t got = size > 0 ? FS::Read(h, out.data(), out.size()) : 0;
        ok = got == out.size();
    }
    FS::Close(h);
    detail::AdviseStartupHeap();
    return ok;
}

}  // namespace plat

#include "platform/Files.h"

#include <cstdio>

// Loose files only, until the archive layer serves them.
namespace plat {

void SetArchiveExtension(const char*) {}
void SetArchiveKeyString(const char*) {}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    out.clear();
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace plat

/*
 * Walks the path one component at a time, extending real with each name found on disk. A directory
 * is scanned only when the exact name is missing, and a choice is never revisited: if a later
 * component fails, no other spelling of an earlier one is tried.
 */
#include "archive/DiskPath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace arc {

namespace {

// lstat does not follow links, so a dangling link counts as present.
bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool EqualNoCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    // Both must end together, or "data" would match "database".
    return a[i] == 0 && i == b.size();
}

}  // namespace

bool DiskPath::Resolve(const std::string& path, std::string& real) {
    real.clear();
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        if (i == path.size()) break;
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string name = path.substr(i, j - i);
        i = j;
        std::string dir = real.empty() ? "/" : real;
        std::string exact = real + "/" + name;
        if (Exists(exact)) {
            real = exact;
            continue;
        }
        DIR* d = ::opendir(dir.c_str());
        if (!d) return false;
        std::string best;
        bool found = false;
        while (dirent* e = ::readdir(d)) {
            // readdir promises no order, so the smallest name wins: "DATA" before "Data".
            if (EqualNoCase(e->d_name, name) && (!found || best > e->d_name)) {
                best = e->d_name;
                found = true;
            }
        }
        ::closedir(d);
        if (!found) return false;
        real += "/" + best;
    }
    if (real.empty()) real = "/";
    return true;
}

}  // namespace arc

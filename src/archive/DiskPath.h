// Finds the real file for a path whose letter case may differ from the names on disk, as
// the game's mixed-case paths would be found on a case-blind file system.
#pragma once
#include <string>

namespace arc {

class DiskPath {
public:
    // `path` is absolute with '/' separators. Each component is taken as written when it
    // exists, else the first name in its directory equal to it but for ASCII letter case
    // (in byte order of the names). False when a component has no match.
    static bool Resolve(const std::string& path, std::string& real);
};

}  // namespace arc

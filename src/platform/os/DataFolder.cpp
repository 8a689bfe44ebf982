#include "platform/os/DataFolder.h"

#include <unistd.h>

#include <string>
#include <sys/stat.h>

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

namespace plat::detail {

namespace {

// A data folder, or a data.dat that is a regular file: a FIFO or a device of that name is
// no data and must not keep the game from its installed copy.
bool HoldsData(const std::string& dir) {
    struct stat st;
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    return (stat((prefix + "data").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ||
           (stat((prefix + "data.dat").c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

std::string ExecutableFolder() {
#ifdef _WIN32
    return plat::win::ExecutableFolder();
#else
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, static_cast<std::size_t>(n));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
#endif
}

}  // namespace

void EnterDataFolder() {
    if (HoldsData("")) return;
    // An installed game keeps its data in ../share/zorble beside bin/, wherever the tree was
    // put (a package installs under /usr whatever prefix the build was configured with).
    std::string exeDir = ExecutableFolder();
    std::string besideBin = exeDir.empty() ? std::string() : exeDir + "/../share/zorble";
    std::string candidates[] = {exeDir, besideBin, ZORBLE_INSTALL_DATA_DIR};
    for (const std::string& dir : candidates) {
        if (!dir.empty() && HoldsData(dir) && chdir(dir.c_str()) == 0) return;
    }
}

}  // namespace plat::detail

/*
 * Writes, reads, lists and removes the player's files by name beneath one root folder. Each
 * operation first goes through OpenHolder, which checks the name and hands back a descriptor for
 * the folder holding the file, together with the name's last part. The rest is done relative to
 * that descriptor, so a folder swapped in at the same path meanwhile changes nothing, and the
 * caller must close it. Failures are turned into messages that show the path.
 */
#include "platform/os/UserFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/UserFileName.h"
#include "platform/os/FolderFiles.h"

namespace plat::detail {

namespace {

constexpr int kFolderDepth = 8;             // parents of the root made at most
constexpr std::size_t kMostListed = 4096;  // files a listing returns at most

int OpenFolderAt(int at, const char* path) {
    return openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Why a folder could not be opened, in the player's words.
std::string WhyFolder(int at, const std::string& shown, const char* path, int err) {
    struct stat st;
    if (fstatat(at, path, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return shown + " is a symbolic link, and the game's files are never kept through one";
        if (!S_ISDIR(st.st_mode)) return shown + " is not a folder";
    }
    return shown + ": " + std::strerror(err);
}

}  // namespace

// Splits the name at its first slash: "folder/x" opens root, then "folder" inside it, and leaves
// "x" in leaf. A name without a slash is held by the root itself. The name is checked before
// anything is created or opened.
int UserFolder::OpenHolder(const std::string& name, bool create, std::string& leaf, std::string& error) const {
    error.clear();
    if (root_.empty()) return error = "no folder to keep the game's files in", -1;
    if (!IsUserFileName(name)) return error = "\"" + name + "\" is not a name the game keeps files by", -1;
    if (create) {
        int err = MakeFolder(root_, kFolderDepth);
        if (err != 0) return error = root_ + ": " + std::strerror(err), -1;
    }
    int dir = OpenFolderAt(AT_FDCWD, root_.c_str());
    if (dir < 0) {
        // ENOENT leaves error empty, which is how callers tell a folder not made yet from one that
        // cannot be used.
        if (errno != ENOENT) error = WhyFolder(AT_FDCWD, root_, root_.c_str(), errno);
        return -1;
    }
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) {
        leaf = name;
        return dir;
    }
    const std::string sub = name.substr(0, slash);
    leaf = name.substr(slash + 1);
    // The subfolder may well be there from an earlier write, so EEXIST goes on to the open, which
    // refuses a link or a plain file.
    if (create && mkdirat(dir, sub.c_str(), 0700) != 0 && errno != EEXIST) {
        error = root_ + "/" + sub + ": " + std::strerror(errno);
        close(dir);
        return -1;
    }
    int inner = OpenFolderAt(dir, sub.c_str());
    if (inner < 0 && errno != ENOENT) error = WhyFolder(dir, root_ + "/" + sub, sub.c_str(), errno);
    close(dir);
    return inner;
}

bool UserFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) const {
    std::string leaf;
    int dir = OpenHolder(name, true, leaf, error);
    if (dir < 0) {
        // Even after creating, the folder can vanish before it is opened; OpenHolder then gives no
        // message, so one is supplied here.
        if (error.empty()) error = root_ + "/" + name + ": " + std::strerror(ENOENT);
        return false;
    }
    const ReplaceResult r =
        ReplaceFile(dir, leaf.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    close(dir);
    if (r.step == ReplaceStep::Done) return true;
    const std::string path = root_ + "/" + name;
    if (r.error == EISDIR)
        error = path + " is a folder, not a file";
    else
        error = path + ": " + std::strerror(r.error);
    return false;
}

bool UserFolder::Read(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                      std::string& error) const {
    out.clear();
    std::string leaf;
    int dir = OpenHolder(name, false, leaf, error);
    if (dir < 0) return false;
    const std::string path = root_ + "/" + name;
    // Non-blocking, so a FIFO cannot hold the game up; a link is refused, not followed.
    int fd = openat(dir, leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    if (fd < 0) {
        // With O_NOFOLLOW a link fails as ELOOP. WhyFolder looks the leaf up through dir, so dir
        // is closed only afterwards.
        if (err != ENOENT) error = err == ELOOP ? WhyFolder(dir, path, leaf.c_str(), err) : path + ": " + std::strerror(err);
        close(dir);
        return false;
    }
    close(dir);
    // Zeroed, so that the message below has a defined mode to test when fstat itself fails.
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? path + " is a folder, not a file" : path + " is not a regular file";
        close(fd);
        return false;
    }
    // Checked before the buffer is sized, so a huge file costs no memory; a file of exactly
    // maxBytes still passes.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank since fstat, or a read error, ends the loop early; the bytes that did
        // arrive are returned as a success.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    out.resize(got);
    return true;
}

std::vector<std::string> UserFolder::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::string leaf, error;
    // The holder of "folder/x" is the folder itself; the top is the holder of a plain name.
    int dir = OpenHolder(folder.empty() ? std::string("x") : folder + "/x", false, leaf, error);
    if (dir < 0) return names;
    // On success the listing owns dir and closedir closes it; only the failure path closes it by
    // hand.
    DIR* listing = fdopendir(dir);
    if (!listing) {
        close(dir);
        return names;
    }
    while (dirent* e = readdir(listing)) {
        struct stat st;
        if (!IsUserNamePart(e->d_name) || fstatat(dirfd(listing), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        names.emplace_back(e->d_name);
        // The limit applies in the order readdir gives, before sorting, so a fuller folder yields
        // some 4096 names, not the first by alphabet.
        if (names.size() == kMostListed) break;
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// A missing file, a refused name and a failed unlink all give false, and the message is dropped.
bool UserFolder::Remove(const std::string& name) const {
    std::string leaf, error;
    int dir = OpenHolder(name, false, leaf, error);
    if (dir < 0) return false;
    // A folder is never removed; a link is removed itself, not what it points at.
    const bool removed = unlinkat(dir, leaf.c_str(), 0) == 0;
    close(dir);
    return removed;
}

}  // namespace plat::detail

#include "platform/os/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/FolderFiles.h"

namespace plat::detail {

namespace {

constexpr const char* kFileName = "settings.ini";
constexpr int kFolderDepth = 8;  // parents made at most

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Why a path that should be a folder cannot be used as one, in true words.
std::string WhyNoFolder(const std::string& folder, bool writing) {
    const int err = errno;
    struct stat st;
    if (writing && lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return folder + " is a symbolic link, and the settings are never written through one";
    if (err == ENOTDIR && stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return folder + " is not a folder";
    errno = err;
    return Why(folder);
}

// The folder; for writing, created (owner only) when missing and never reached through a
// link. -1 with why when it cannot be opened.
int OpenFolder(const std::string& folder, bool create, std::string& why) {
    int made = create ? MakeFolder(folder, kFolderDepth) : 0;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (create ? O_NOFOLLOW : 0));
    if (fd >= 0) return fd;
    const int err = made != 0 ? made : errno;
    errno = err;
    why = WhyNoFolder(folder, create);
    errno = err;
    return -1;
}

// What a settings.ini that is there but refused is, or empty for a small regular file.
std::string Refusal(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return path + " is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
    if (st.st_size > SettingsText::kMaxBytes)
        return path + " is larger than " + std::to_string(SettingsText::kMaxBytes / 1024) + " KiB";
    return {};
}

}  // namespace

std::string SettingsFile::Folder() { return GameFolder("XDG_CONFIG_HOME", ".config"); }

bool SettingsFile::Load(const std::string& folder, Settings& settings, std::vector<std::string>& damaged,
                        std::string& why) {
    int dir = OpenFolder(folder, false, why);
    if (dir < 0) return errno == ENOENT;
    const std::string path = folder + "/" + kFileName;
    // Non-blocking, so a FIFO put there cannot hold the game up; only a regular file is read.
    int fd = openat(dir, kFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    int err = errno;
    close(dir);
    if (fd < 0) {
        if (err == ENOENT) return true;
        errno = err;
        why = Why(path);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = Why(path);
        close(fd);
        return false;
    }
    why = Refusal(path, st);
    if (!why.empty()) {
        close(fd);
        return false;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    SettingsText::Parse(text, settings, damaged);
    return true;
}

bool SettingsFile::Save(const std::string& folder, const Settings& settings, std::string& why) {
    if (folder.empty()) return why = "no home folder", false;
    int dir = OpenFolder(folder, true, why);
    if (dir < 0) return false;
    const std::string text = SettingsText::Format(settings);
    const ReplaceResult r = ReplaceFile(dir, kFileName, text.data(), text.size());
    close(dir);
    if (r.step == ReplaceStep::Done) return true;
    errno = r.error;
    if (r.step == ReplaceStep::MakingTemp)
        why = Why(folder);
    else if (r.error == EISDIR)
        why = folder + "/" + kFileName + " is a folder, not a file";
    else
        why = Why(folder + "/" + (r.step == ReplaceStep::WritingTemp ? r.temp : std::string(kFileName)));
    return false;
}

}  // namespace plat::detail

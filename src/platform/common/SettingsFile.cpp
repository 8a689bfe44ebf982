/*
 * Turns the settings into lines of text and back, and keeps that text in one file in the config
 * folder. Load opens the folder, then the file relative to it, checks its kind and size and hands
 * the text to Parse, which splits it into lines and passes each name and value to Apply. Save goes
 * the other way: Format builds the whole text, which then takes the old file's place. Failures
 * come back as false with a sentence in why; it is mostly built from errno, so errno has to
 * survive the calls between the failure and the message.
 */
#include "platform/common/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/PrintableName.h"

namespace plat::detail {

namespace {

constexpr const char* kFileName = "settings.ini";
// Indexed like Settings::keys: Apply and Format both pair entry k here with keys[k], so the order
// must match the key roles.
constexpr const char* kKeyNames[kKeyRoles] = {"key_swing", "key_right_swing", "key_left_swing",
                                              "key_up",    "key_down",        "key_hidden"};
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxPosition = 100000;
constexpr int kMaxKeyName = 40;
constexpr int kTempTries = 16;
constexpr int kFolderDepth = 8;  // parents made at most

// Carriage returns count as blanks, so lines ending in CR LF read the same as those ending in LF.
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Takes the whole string or nothing: "80" passes, "80x" stops strtol at the x and fails. out is
// written only on success, so a refused value leaves the setting as it was.
bool ReadInt(const std::string& s, int low, int high, int& out) {
    if (s.empty() || s.size() > 12) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it, so an old error would make
    // a good number fail.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadBool(const std::string& s, bool& out) {
    if (s == "yes" || s == "on" || s == "true" || s == "1") return out = true, true;
    if (s == "no" || s == "off" || s == "false" || s == "0") return out = false, true;
    return false;
}

// "800x600" or "100,200"
bool ReadPair(const std::string& s, char sep, int low, int high, int& a, int& b) {
    // Splits at the first separator and allows blanks around both numbers. a may already be
    // written when b turns out bad, so callers pass temporaries.
    std::size_t at = s.find(sep);
    if (at == std::string::npos) return false;
    return ReadInt(Trim(s.substr(0, at)), low, high, a) && ReadInt(Trim(s.substr(at + 1)), low, high, b);
}

// No key's name holds a control character.
bool ReadKeyName(const std::string& s, std::string& out) {
    // An empty name is refused here, which is why Format writes an unset key as a comment line.
    if (s.empty() || s.size() > kMaxKeyName || arc::PrintableName::Of(s) != s) return false;
    out = s;
    return true;
}

// One "name = value"; false when the name is unknown or the value unusable.
bool Apply(const std::string& name, const std::string& value, Settings& s) {
    if (name == "window") {
        // Read into locals first: "800x" fails on its second half and must not leave a new width
        // beside the old height.
        int w = 0, h = 0;
        if (!ReadPair(value, 'x', 1, kMaxWindowSide, w, h)) return false;
        s.windowWidth = w;
        s.windowHeight = h;
        return true;
    }
    if (name == "position") {
        if (value == "centred" || value == "centered") {
            s.windowX = s.windowY = kUnplaced;
            return true;
        }
        int x = 0, y = 0;
        if (!ReadPair(value, ',', -kMaxPosition, kMaxPosition, x, y)) return false;
        s.windowX = x;
        s.windowY = y;
        return true;
    }
    if (name == "fullscreen") return ReadBool(value, s.fullscreen);
    if (name == "scaling") {
        if (value == "smooth") return s.scaling = Scaling::Smooth, true;
        if (value == "sharp") return s.scaling = Scaling::Sharp, true;
        return false;
    }
    if (name == "music_volume") return ReadInt(value, 0, kVolumeSteps, s.musicVolume);
    if (name == "effects_volume") return ReadInt(value, 0, kVolumeSteps, s.effectsVolume);
    if (name == "muted") return ReadBool(value, s.muted);
    if (name == "language") {
        if (value == "ja") return s.language = Language::Japanese, true;
        if (value == "en") return s.language = Language::English, true;
        return false;
    }
    if (name == "reduce_flashing") return ReadBool(value, s.reduceFlashing);
    if (name == "seen_how_to_play") return ReadBool(value, s.seenHowToPlay);
    for (int k = 0; k < kKeyRoles; ++k)
        if (name == kKeyNames[k]) return ReadKeyName(value, s.keys[k]);
    return false;
}

const char* YesNo(bool on) { return on ? "yes" : "no"; }

// Creates the folder and, when missing, its parents (~/.config on a fresh account).
// 0, or why the folder could not be made.
int MakeFolder(const std::string& folder, int depth) {
    // The full path is tried first and parents are made only on ENOENT: with ~/.config missing,
    // the call fails, makes ~/.config, then tries ~/.config/zorble again. EEXIST counts as success
    // even for a plain file; OpenFolder's O_DIRECTORY catches that case.
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return 0;
    std::size_t slash = folder.rfind('/');
    if (errno != ENOENT || depth == 0 || slash == std::string::npos || slash == 0) return errno;
    int err = MakeFolder(folder.substr(0, slash), depth - 1);
    if (err != 0) return err;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Reads errno, so call it before anything else can change it.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Why a path that should be a folder cannot be used as one, in true words.
std::string WhyNoFolder(const std::string& folder, bool writing) {
    // Kept because the lstat and stat below may overwrite it, and the last line still needs the
    // first failure.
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
    // When writing, O_NOFOLLOW refuses a link as the last part of the path; reading accepts one.
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (create ? O_NOFOLLOW : 0));
    if (fd >= 0) return fd;
    // A failed mkdir is the real cause; the open after it would mostly report just that the folder
    // is missing.
    const int err = made != 0 ? made : errno;
    errno = err;
    why = WhyNoFolder(folder, create);
    // Put back for Load, which tells a missing folder from an unusable one by errno.
    errno = err;
    return -1;
}

// What a settings.ini that is there but refused is, or empty for a small regular file.
std::string Refusal(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return path + " is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
    // Exactly 65536 bytes still pass. The limit also bounds the buffer Load allocates from
    // st_size.
    if (st.st_size > SettingsFile::kMaxBytes)
        return path + " is larger than " + std::to_string(SettingsFile::kMaxBytes / 1024) + " KiB";
    return {};
}

// write may take only part of the text, so it goes on from done until all is out; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string SettingsFile::Folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are passed over, as they would depend on the directory the game was started
    // from; HOME is tried next.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/zorble";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/zorble";
    return {};
}

void SettingsFile::Parse(const std::string& text, Settings& settings, std::vector<std::string>& damaged) {
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
        ++number;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        std::size_t eq = line.find('=');
        // Splits at the first '='; any later one belongs to the value. When a name appears twice,
        // the later good line wins.
        bool good = eq != std::string::npos && Apply(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), settings);
        if (!good)
            damaged.push_back("line " + std::to_string(number) + " ignored: " + arc::PrintableName::Of(line.substr(0, 60)));
    }
}

std::string SettingsFile::Format(const Settings& s) {
    std::string out = "# Zorble Zan settings: name = value, one a line. Delete a line for its default.\n";
    out += "window = " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    // One unplaced coordinate is enough to write the position as centred, as half a position could
    // not be read back.
    if (s.windowX == kUnplaced || s.windowY == kUnplaced)
        out += "position = centred\n";
    else
        out += "position = " + std::to_string(s.windowX) + "," + std::to_string(s.windowY) + "\n";
    out += std::string("fullscreen = ") + YesNo(s.fullscreen) + "\n";
    out += std::string("# smooth or sharp (whole multiples of the picture, crisp pixels)\n");
    out += std::string("scaling = ") + (s.scaling == Scaling::Sharp ? "sharp" : "smooth") + "\n";
    out += "# 0 to 10\n";
    out += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    out += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    out += std::string("muted = ") + YesNo(s.muted) + "\n";
    out += std::string("# ja or en\n");
    out += std::string("language = ") + (s.language == Language::English ? "en" : "ja") + "\n";
    out += std::string("reduce_flashing = ") + YesNo(s.reduceFlashing) + "\n";
    out += std::string("seen_how_to_play = ") + YesNo(s.seenHowToPlay) + "\n";
    out += "# Keys by name (Z, Right Shift, Left Shift, Up, Down, P, Space, Return, A...); empty: the usual one\n";
    for (int k = 0; k < kKeyRoles; ++k) {
        if (s.keys[k].empty())
            out += std::string("# ") + kKeyNames[k] + " =\n";
        else
            out += std::string(kKeyNames[k]) + " = " + s.keys[k] + "\n";
    }
    return out;
}

bool SettingsFile::Load(const std::string& folder, Settings& settings, std::vector<std::string>& damaged,
                        std::string& why) {
    int dir = OpenFolder(folder, false, why);
    // A missing folder is a first run, not an error. why is filled even then, so go by the result.
    if (dir < 0) return errno == ENOENT;
    const std::string path = folder + "/" + kFileName;
    // Non-blocking, so a FIFO put there cannot hold the game up; only a regular file is read.
    int fd = openat(dir, kFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Saved before close, which may change errno.
    int err = errno;
    close(dir);
    if (fd < 0) {
        if (err == ENOENT) return true;
        errno = err;
        why = Why(path);
        return false;
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read.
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
        // Ends early if the file has shrunk since fstat; the resize below then drops the unread
        // zero bytes.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(got);
    Parse(text, settings, damaged);
    return true;
}

bool SettingsFile::Save(const std::string& folder, const Settings& settings, std::string& why) {
    if (folder.empty()) return why = "no home folder", false;
    int dir = OpenFolder(folder, true, why);
    if (dir < 0) return false;
    std::string temp;
    int fd = -1;
    // O_EXCL never reuses an existing file: a leftover settings.ini.tmp1234-0 moves the next try
    // to -1. Any error but EEXIST would only repeat, so it ends the loop.
    for (int i = 0; i < kTempTries && fd < 0; ++i) {
        temp = std::string(kFileName) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(i);
        fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = Why(folder);
        close(dir);
        return false;
    }
    // Synced before the rename, so that the name settings.ini does not come to point at data not
    // yet on disk.
    bool good = WriteAll(fd, Format(settings)) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error counts as
    // well.
    good = close(fd) == 0 && good;
    // The rename replaces a link named settings.ini rather than writing through it.
    if (!good || renameat(dir, temp.c_str(), dir, kFileName) != 0) {
        if (errno == EISDIR)
            why = folder + "/" + kFileName + " is a folder, not a file";
        else
            why = Why(folder + "/" + (good ? kFileName : temp.c_str()));
        // Only the temporary file goes; the earlier settings.ini is still in place, untouched.
        unlinkat(dir, temp.c_str(), 0);
        close(dir);
        return false;
    }
    close(dir);
    return true;
}

}  // namespace plat::detail

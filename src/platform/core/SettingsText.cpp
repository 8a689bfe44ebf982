/*
 * Converts the settings to editable text and back. Parse cuts the text into lines and hands each
 * name and value to Apply, which picks a reader by name; the readers check form and range and
 * return false on failure, which Parse turns into a message. Format writes the same names, so the
 * two must change together. The relay check at the end serves both a settings line and a relay
 * chosen while running.
 */
#include "platform/core/SettingsText.h"

#include <cerrno>
#include <cstdlib>

#include "archive/PrintableName.h"

namespace plat::detail {

namespace {

// Indexed like Settings::keys: entry k names the line that fills keys[k], in both Apply and
// Format, so reordering would hand a saved key to another role.
constexpr const char* kKeyNames[kKeyRoles] = {"key_swing", "key_right_swing", "key_left_swing",
                                              "key_up",    "key_down",        "key_hidden"};
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxPosition = 100000;
constexpr int kMaxKeyName = 40;

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ReadInt(const std::string& s, int low, int high, int& out) {
    // strtol reads "" as 0 with nothing left over, so empty text has to be refused first.
    if (s.empty() || s.size() > 12) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would otherwise spoil a
    // good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The range is tested on the long, before the cast could cut it down; out is untouched on
    // failure.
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
    std::size_t at = s.find(sep);
    if (at == std::string::npos) return false;
    // The first number may already be stored when the second fails, so Apply passes locals: the
    // window "800x0" sets a to 800, then fails on the low bound of 1.
    return ReadInt(Trim(s.substr(0, at)), low, high, a) && ReadInt(Trim(s.substr(at + 1)), low, high, b);
}

// No key's name holds a control character.
bool ReadKeyName(const std::string& s, std::string& out) {
    if (s.empty() || s.size() > kMaxKeyName || arc::PrintableName::Of(s) != s) return false;
    out = s;
    return true;
}

// One "name = value"; false when the name is unknown or the value unusable.
bool Apply(const std::string& name, const std::string& value, Settings& s) {
    if (name == "window") {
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
    if (name == "relay") {
        if (!IsRelayAddress(value)) return false;
        s.relay = value;
        return true;
    }
    for (int k = 0; k < kKeyRoles; ++k)
        if (name == kKeyNames[k]) return ReadKeyName(value, s.keys[k]);
    return false;
}

const char* YesNo(bool on) { return on ? "yes" : "no"; }

}  // namespace

// A setting without a good line keeps the value it came in with, a repeated name takes its last
// good value, and messages are added to damaged without clearing it.
void SettingsText::Parse(const std::string& text, Settings& settings, std::vector<std::string>& damaged) {
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        // When the last line has no newline, end is the text's size and start lands one past it,
        // which ends the loop.
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // The first '=' splits the line, so a value may hold one itself: "key_up = =" gives the
        // value "=".
        std::size_t eq = line.find('=');
        bool good = eq != std::string::npos && Apply(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), settings);
        if (!good)
            damaged.push_back("line " + std::to_string(number) + " ignored: " + arc::PrintableName::Of(line.substr(0, 60)));
    }
}

std::string SettingsText::Format(const Settings& s) {
    std::string out = "# Zorble Zan settings: name = value, one a line. Delete a line for its default.\n";
    out += "window = " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    // One unplaced coordinate is enough to write "centred", which reads back as both unplaced.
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
        // ReadKeyName refuses an empty name, so an unset key is written as a comment line, which
        // Parse skips without reporting damage.
        if (s.keys[k].empty())
            out += std::string("# ") + kKeyNames[k] + " =\n";
        else
            out += std::string(kKeyNames[k]) + " = " + s.keys[k] + "\n";
    }
    out += "# The relay online matches meet through (zorble-relay): ws://HOST:PORT/\n";
    out += s.relay.empty() ? std::string("# relay = ") + Settings::kDefaultRelay + "\n" : "relay = " + s.relay + "\n";
    return out;
}

}  // namespace plat::detail

namespace plat {

// ws://, printable, no spaces, ending in '/'.
bool IsRelayAddress(const std::string& value) {
    // rfind at position 0 tests the start alone; an empty value fails there, before back() would
    // need a last character.
    if (value.size() > 200 || value.rfind("ws://", 0) != 0 || value.back() != '/') return false;
    // Bytes above 127 are refused whether char is signed or not: they come out either negative, so
    // below ' ', or greater than '~'.
    for (char c : value)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool ChooseRelay(const std::string& url) {
    if (!IsRelayAddress(url)) return false;
    TheSettings().relay = url;
    return true;
}

}  // namespace plat

// The settings the game runs with, and their file in the player's config folder.
#include "platform/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/SettingsFile.h"

namespace plat {

namespace {

bool g_loaded = false;
// Set at the first failed save; SaveSettings then returns at once, so the message appears one time
// at most.
bool g_saidCannotSave = false;

// Japanese where the system speaks it, English everywhere else.
Language SystemLanguage() {
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP.UTF-8
    // gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0 ? Language::Japanese : Language::English;
    }
    return Language::English;
}

}  // namespace

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

void LoadSettings() {
    Settings& settings = TheSettings();
    // Set before the file is read, so that a language line in it wins over the system's.
    settings.language = SystemLanguage();
    settings.seenHowToPlay = false;  // until the file says otherwise
    g_loaded = true;
    std::string folder = detail::SettingsFile::Folder();
    if (folder.empty()) return;
    std::vector<std::string> damaged;
    std::string why;
    if (!detail::SettingsFile::Load(folder, settings, damaged, why))
        std::fprintf(stderr, "zorble: cannot read the settings (%s); playing with the usual ones\n", why.c_str());
    // A damaged line costs only itself: the good lines around it have been applied by now.
    for (const std::string& line : damaged)
        std::fprintf(stderr, "zorble: settings.ini %s\n", line.c_str());
}

void SaveSettings() {
    // Before LoadSettings has run, a save would replace the player's file with values that never
    // came from it.
    if (!g_loaded || g_saidCannotSave) return;
    std::string why;
    if (detail::SettingsFile::Save(detail::SettingsFile::Folder(), TheSettings(), why)) return;
    std::fprintf(stderr, "zorble: cannot save the settings (%s); they last until the game ends\n", why.c_str());
    g_saidCannotSave = true;
}

}  // namespace plat

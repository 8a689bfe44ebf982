// The settings kept in settings.ini in the player's config folder.
#include "platform/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/SettingsFile.h"

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

namespace plat {

namespace {

bool g_loaded = false;
bool g_saidCannotSave = false;
Settings g_inFile;  // as read, before this run's own choices

// A choice for this run alone, and whether it still stands.
template <typename T>
struct RunChoice {
    bool standing = false;
    T value{};
    // What to save: the file's value while the choice stands; the player's once changed.
    void Save(T& current, const T& inFile) {
        if (!standing) return;
        if (current == value)
            current = inFile;
        else
            standing = false;
    }
};
RunChoice<Language> g_runLanguage;
RunChoice<bool> g_runFullscreen;

// Japanese where the system speaks it, English everywhere else.
Language SystemLanguage() {
#ifdef _WIN32
    return plat::win::SpeaksJapanese() ? Language::Japanese : Language::English;
#else
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0 ? Language::Japanese : Language::English;
    }
    return Language::English;
#endif
}

}  // namespace

void LoadSettings() {
    Settings& settings = TheSettings();
    settings.language = SystemLanguage();
    settings.seenHowToPlay = false;  // until the file says otherwise
    g_loaded = true;
    g_inFile = settings;
    std::string folder = detail::SettingsFile::Folder();
    if (folder.empty()) return;
    std::vector<std::string> damaged;
    std::string why;
    if (!detail::SettingsFile::Load(folder, settings, damaged, why)) {
        std::fprintf(stderr,
                     "zorble: cannot read the settings (%s); playing with the usual ones, and saving none over it\n",
                     why.c_str());
        g_saidCannotSave = true;
    }
    for (const std::string& line : damaged)
        std::fprintf(stderr, "zorble: settings.ini %s\n", line.c_str());
    g_inFile = settings;
}

void ChooseLanguageForThisRun(Language language) {
    TheSettings().language = language;
    g_runLanguage = {true, language};
}

void ChooseFullscreenForThisRun(bool fullscreen) {
    TheSettings().fullscreen = fullscreen;
    g_runFullscreen = {true, fullscreen};
}

void SaveSettings() {
    if (!g_loaded || g_saidCannotSave) return;
    Settings saved = TheSettings();
    g_runLanguage.Save(saved.language, g_inFile.language);
    g_runFullscreen.Save(saved.fullscreen, g_inFile.fullscreen);
    std::string why;
    if (detail::SettingsFile::Save(detail::SettingsFile::Folder(), saved, why)) return;
    std::fprintf(stderr, "zorble: cannot save the settings (%s); they last until the game ends\n", why.c_str());
    g_saidCannotSave = true;
}

}  // namespace plat

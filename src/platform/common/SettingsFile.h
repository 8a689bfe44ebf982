// settings.ini: short "name = value" lines a person can edit. Reading is hostile-input safe
// (bounded size, regular files only); writing goes to a fresh temporary file renamed over
// the old one, so a crash never leaves half a file.
#pragma once
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace plat::detail {

class SettingsFile {
public:
    static constexpr long kMaxBytes = 64 * 1024;

    // $XDG_CONFIG_HOME/zorble, or ~/.config/zorble; empty when neither can be told.
    static std::string Folder();

    // Applies every good line of text to settings; one message per damaged line.
    static void Parse(const std::string& text, Settings& settings, std::vector<std::string>& damaged);
    static std::string Format(const Settings& settings);

    // False with why when the file is there but cannot be read; a missing file reads as
    // empty (true, nothing changed).
    static bool Load(const std::string& folder, Settings& settings, std::vector<std::string>& damaged,
                     std::string& why);
    // Creates the folder when needed; false with why when nothing could be written.
    static bool Save(const std::string& folder, const Settings& settings, std::string& why);
};

}  // namespace plat::detail

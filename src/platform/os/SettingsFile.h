// settings.ini: short "name = value" lines a person can edit. Reading is hostile-input safe
// (bounded size, regular files only); writing goes to a fresh temporary file renamed over
// the old one, so a crash never leaves half a file.
#pragma once
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/core/SettingsText.h"

namespace plat::detail {

class SettingsFile {
public:
    // $XDG_CONFIG_HOME/zorble, or ~/.config/zorble; empty when neither can be told.
    static std::string Folder();

    // False with why when the file is there but cannot be read; a missing file reads as
    // empty (true, nothing changed).
    static bool Load(const std::string& folder, Settings& settings, std::vector<std::string>& damaged,
                     std::string& why);
    // Creates the folder when needed; false with why when nothing could be written.
    static bool Save(const std::string& folder, const Settings& settings, std::string& why);
};

}  // namespace plat::detail

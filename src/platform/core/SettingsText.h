// The text of the settings: short "name = value" lines a person can edit. Reading is
// hostile-input safe: a line it cannot use is skipped and named, never half applied.
#pragma once
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace plat::detail {

class SettingsText {
public:
    static constexpr long kMaxBytes = 64 * 1024;

    // Applies every good line of text to settings; one message per damaged line.
    static void Parse(const std::string& text, Settings& settings, std::vector<std::string>& damaged);
    static std::string Format(const Settings& settings);
};

}  // namespace plat::detail

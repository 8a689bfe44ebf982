// Where the desktop and zorble-sim keep the player's files: nowhere until a host chooses.
#pragma once
#include <string>

#include "platform/Calendar.h"

namespace plat::detail {

// The folder the player's files go in; empty keeps none.
void UseUserFolder(const std::string& root);
// $XDG_DATA_HOME/zorble, or ~/.local/share/zorble; empty when neither can be told.
std::string DesktopUserFolder();
// From now on LocalTimeNow reads this instead of the host's clock.
void FixCalendar(const CalendarTime& when);

}  // namespace plat::detail

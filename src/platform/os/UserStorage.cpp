// The player's files on the system's disk, and the host's clock for their dates.
#include "platform/os/UserStorage.h"

#include <ctime>

#include "platform/Storage.h"
#include "platform/os/FolderFiles.h"
#include "platform/os/UserFolder.h"

namespace plat {

namespace {

detail::UserFolder g_folder{""};
bool g_available = false;
bool g_calendarFixed = false;
CalendarTime g_fixedTime;

}  // namespace

// An empty root turns storage off: g_available becomes false, and OpenHolder refuses whatever is
// asked of the new UserFolder.
void detail::UseUserFolder(const std::string& root) {
    g_folder = UserFolder(root);
    g_available = !root.empty();
}

// Without an absolute XDG_DATA_HOME, a HOME of /home/x gives /home/x/.local/share/zorble. On
// Windows both arguments are ignored.
std::string detail::DesktopUserFolder() { return GameFolder("XDG_DATA_HOME", ".local/share"); }

// Nothing here clears the flag again, so from this call on LocalTimeNow keeps returning the same
// moment.
void detail::FixCalendar(const CalendarTime& when) {
    g_fixedTime = when;
    g_calendarFixed = true;
}

bool UserFilesAvailable() { return g_available; }

bool WriteUserFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) {
    return g_folder.Write(name, bytes, error);
}

bool ReadUserFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                  std::string& error) {
    return g_folder.Read(name, maxBytes, out, error);
}

std::vector<std::string> ListUserFiles(const std::string& folder) { return g_folder.List(folder); }

bool RemoveUserFile(const std::string& name) { return g_folder.Remove(name); }

CalendarTime LocalTimeNow() {
    if (g_calendarFixed) return g_fixedTime;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A time that cannot be converted gives an empty CalendarTime instead of an error.
    if (!localtime_r(&now, &local)) return {};
    // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace plat

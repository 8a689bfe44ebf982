// Off screen the player's files go only where zorble-sim was told (--records DIR), under the
// same rules as the desktop's, and every date is the same day so that runs repeat.
#include "platform/offscreen/Offscreen.h"
#include "platform/os/UserStorage.h"

namespace plat::offscreen {

namespace {

constexpr CalendarTime kFixedDay{2026, 12, 17, 15, 30, 12};

}  // namespace

void SetRecordsFolder(const std::string& folder) {
    detail::UseUserFolder(folder);
    detail::FixCalendar(kFixedDay);
}

}  // namespace plat::offscreen

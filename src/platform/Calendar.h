// The host's date and time, for the dates on records and the names of replays. zorble-sim
// reads a fixed date so that its runs stay the same.
#pragma once

namespace plat {

struct CalendarTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

CalendarTime LocalTimeNow();

}  // namespace plat

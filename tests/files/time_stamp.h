// Fixed local times for the dump files' time stamp.
#pragma once

#include <ctime>

namespace t9l53::testing {

inline std::tm TimeStamp(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

}  // namespace t9l53::testing

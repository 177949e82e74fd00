/*
 * Takes the stamp's time from an environment variable when its text passes the format and range
 * checks, and from the local clock otherwise.
 */
#include "session/StampTime.h"

#include <cstdio>
#include <cstdlib>

#include "base/LocalTime.h"

namespace ondravel {

namespace {

constexpr const char* StampTimeVariable = "ONDRAVEL_STAMP_TIME";

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

bool ReadStampTime(const char* text, std::tm* time) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Set by %n, which sscanf leaves out of its count of 6. For "2024-07-05 14:03:09x" it is 19,
    // the index of the "x", so trailing text is refused.
    int used = 0;
    if (text == nullptr ||
        std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) !=
            6 ||
        text[used] != '\0' || !InRange(year, 2000, 2099) || !InRange(month, 1, 12) || !InRange(day, 1, 31) ||
        !InRange(hour, 0, 23) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) {
        return false;
    }
    *time = std::tm();
    // std::tm counts years from 1900 and months from 0: 2024-07 becomes 124 and 6.
    time->tm_year = year - 1900;
    time->tm_mon = month - 1;
    time->tm_mday = day;
    time->tm_hour = hour;
    time->tm_min = minute;
    time->tm_sec = second;
    return true;
}

std::tm StampTime() {
    std::tm fixed;
    return ReadStampTime(std::getenv(StampTimeVariable), &fixed) ? fixed : LocalNow();
}

}  // namespace ondravel

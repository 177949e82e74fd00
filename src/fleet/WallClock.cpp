#include "fleet/WallClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ondravel {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

long long SecondsOf(const std::tm& time) {
    const long long days = DaysFromCivil(time.tm_year + 1900LL, static_cast<unsigned>(time.tm_mon + 1),
                                         static_cast<unsigned>(time.tm_mday));
    return days * 86400 + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

}  // namespace

std::string IsoTimeText(const std::tm& local, const std::tm& utc) {
    const long long offsetMinutes = (SecondsOf(local) - SecondsOf(utc)) / 60;
    const long long shown = std::llabs(offsetMinutes);
    char text[96];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', shown / 60, shown % 60);
    return text;
}

std::string IsoLocalTime(std::time_t time) {
    std::tm local{};
    std::tm utc{};
    CalendarTimes(time, &local, &utc);
    return IsoTimeText(local, utc);
}

std::string IsoLocalTimeNowMs() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::string text = IsoLocalTime(seconds);
    char fraction[8];
    std::snprintf(fraction, sizeof(fraction), ".%03d", static_cast<int>(ms < 0 ? ms + 1000 : ms));
    return text.insert(19, fraction);
}

}  // namespace ondravel

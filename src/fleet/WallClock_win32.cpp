#include <time.h>

#include "fleet/WallClock.h"

namespace ondravel {

void CalendarTimes(std::time_t time, std::tm* local, std::tm* utc) {
    localtime_s(local, &time);
    gmtime_s(utc, &time);
}

}  // namespace ondravel

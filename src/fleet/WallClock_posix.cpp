#include <time.h>

#include "fleet/WallClock.h"

namespace ondravel {

void CalendarTimes(std::time_t time, std::tm* local, std::tm* utc) {
    localtime_r(&time, local);
    gmtime_r(&time, utc);
}

}  // namespace ondravel

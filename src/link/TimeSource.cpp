#include "link/TimeSource.h"

#include <thread>

namespace ondravel {

TimeSource::TimePoint SteadyTime::Now() const {
    return std::chrono::steady_clock::now();
}

void SteadyTime::Pause(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace ondravel

/*
 * Advances simulated time without sleeping; zero or negative pauses and earlier times leave it
 * unchanged.
 */
#include "upssim/core/VirtualClock.h"

namespace ondravel {

void VirtualClock::Pause(int ms) {
    if (ms > 0) {
        AdvanceTo(now_ + std::chrono::milliseconds(ms));
    }
}

void VirtualClock::AdvanceTo(TimePoint when) {
    if (when > now_) {
        now_ = when;
    }
}

}  // namespace ondravel

#pragma once
// The one place where the link layer reads the time. Every deadline of a link (the read rule, the
// transfer limit, the network's receive and connect limits) is computed from Now(), and every pause on
// a download's path goes through Pause(), so that a link can be given another clock (TimeSource.h)
// without touching the rules themselves.

#include <chrono>

#include "link/TimeSource.h"

namespace ondravel {

class LinkClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The source (the download's environment gives it) outlives every copy of the clock.
    explicit LinkClock(TimeSource& source) : source_(&source) {}

    // The monotonic time: a wall clock set back or forward never lengthens or shortens a wait.
    TimePoint Now() const { return source_->Now(); }

    // Milliseconds from now until `end`, rounded up, never negative.
    int MsUntil(TimePoint end) const {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Now()).count();
        return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }

    // Lets `ms` milliseconds pass, as the source lets them.
    void Pause(int ms) const { source_->Pause(ms); }

  private:
    TimeSource* source_;
};

}  // namespace ondravel

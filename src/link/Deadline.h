#pragma once
// A point in time on a link's clock, for blocking calls with time limits.

#include <chrono>

#include "link/LinkClock.h"

namespace ondravel {

class Deadline {
  public:
    Deadline(const LinkClock& clock, int milliseconds)
        : clock_(clock), end_(clock.Now() + std::chrono::milliseconds(milliseconds)) {}

    bool Expired() const { return clock_.Now() >= end_; }
    // Milliseconds left, rounded up, never negative.
    int RemainingMs() const { return clock_.MsUntil(end_); }

  private:
    LinkClock clock_;
    LinkClock::TimePoint end_;
};

}  // namespace ondravel

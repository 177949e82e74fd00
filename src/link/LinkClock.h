#pragma once
// The one place where the link layer reads the time. Every deadline of a link (the read rule, the
// transfer limit, the network's receive and connect limits) is computed from Now(), so that a link can
// be given another clock without touching the rules themselves.

#include <chrono>

class LinkClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The monotonic time: a wall clock set back or forward never lengthens or shortens a wait.
    TimePoint Now() const { return std::chrono::steady_clock::now(); }

    // Milliseconds from now until `end`, rounded up, never negative.
    int MsUntil(TimePoint end) const {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Now()).count();
        return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }
};

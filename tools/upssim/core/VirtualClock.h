#pragma once
// Simulated time for downloads run against the simulated UPS in the same process: it stands still
// until someone waits (a link waiting for bytes on the in-memory wire, a pause between requests), and
// then jumps to the end of the wait. Single-threaded: one download and its simulated UPS share one.

#include <chrono>

#include "link/TimeSource.h"

namespace ondravel {

class VirtualClock : public TimeSource {
  public:
    TimePoint Now() const override { return now_; }
    // A pause lets the time pass at once.
    void Pause(int ms) override;

    // Moves the time to `when` (never back).
    void AdvanceTo(TimePoint when);
    // The time that passed since the clock was made.
    std::chrono::nanoseconds Elapsed() const { return now_ - Start(); }

  private:
    // Far from the steady clock's zero, so that deadlines computed backwards from a time stay valid.
    static TimePoint Start() { return TimePoint(std::chrono::hours(24)); }

    TimePoint now_ = Start();
};

}  // namespace ondravel

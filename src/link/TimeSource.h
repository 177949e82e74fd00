#pragma once
// Where a link reads the time and how it pauses, when it is not the steady clock of the machine: a
// download run against a simulated UPS in the same process hands its links a virtual clock, whose
// time moves only when the link waits. Real downloads have none (LinkClock then uses the steady clock).

#include <chrono>

namespace ondravel {

class TimeSource {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TimeSource() = default;

    // The current time; never goes back.
    virtual TimePoint Now() const = 0;
    // Lets `ms` milliseconds pass (nothing for 0 or less).
    virtual void Pause(int ms) = 0;
};

}  // namespace ondravel

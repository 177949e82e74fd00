#pragma once
// Where a link reads the time and how it pauses, given by the download's environment (LinkEnvironment.h):
// the machine's steady clock in a real download (SteadyTime), a virtual clock, whose time moves only
// when the link waits, in one run against a simulated UPS in the same process.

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

// The machine's steady clock, paused by sleeping: the time of a real download's links, and of the
// system's own sockets calls, which wait on the machine whatever the download runs on.
class SteadyTime final : public TimeSource {
  public:
    TimePoint Now() const override;
    void Pause(int ms) override;
};

}  // namespace ondravel

#pragma once
// The simulated UPS's end of a pseudo-terminal. The client opens the slave (DevicePath) as it would a
// serial port, and closes and reopens it to change the line speed; while no slave is open a read on
// the master fails with EIO (or shows a hang-up), which here only means "no client now": the
// transport then rests for a few milliseconds and looks again, and never gives up.

#include <chrono>
#include <string>

#include "upssim/core/UpsPersonality.h"

namespace ondravel {

class PtyTransport {
  public:
    using Clock = std::chrono::steady_clock;
    enum class ReadResult { Data, Nothing, NoClient };

    PtyTransport() = default;
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Creates the master in raw mode (no echo: answers must not come back as requests).
    bool Open();
    void Close();
    bool IsOpen() const { return master_ >= 0; }
    int Fd() const { return master_; }
    const std::string& DevicePath() const { return path_; }

    // Appends what is waiting to `bytes`.
    ReadResult Read(Bytes* bytes);
    // False while resting after a NoClient read; `resume` tells until when.
    bool Listening(Clock::time_point now) const { return now >= resume_; }
    Clock::time_point Resume() const { return resume_; }

    // The line speed the client set on the slave, in baud (0 when it cannot be told).
    int LineBaud() const;

  private:
    int master_ = -1;
    std::string path_;
    Clock::time_point resume_{};
};

// Baud number of a termios speed constant (0 for B0 or an unknown constant).
int BaudOfSpeed(unsigned speed);

}  // namespace ondravel

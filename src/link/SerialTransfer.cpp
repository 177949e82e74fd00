// The serial link's read rule and write check, written once over the line's primitives (SerialLine.h:
// the system's port in SystemSerialLine_<platform>.cpp, or a simulated UPS's in-memory line): the
// deadlines, the pause after the last byte, the look at the request to stop and the trace lines of a
// read that ends at its limit or is stopped.

#include <algorithm>
#include <chrono>
#include <cstring>

#include "link/SerialPortParameter.h"

namespace ondravel {

bool SerialPortParameter::SendBytes(const uint8_t* bytes, unsigned count) {
    if (PortHandle == ClosedPort) {
        LogFormat("Serial Error WriteFile: %u", line_->NoPortCode());
        return false;
    }
    const long written = line_->WriteAll(bytes, count, Clock, *Tracer);
    if (written < 0) {
        return false;
    }
    if (static_cast<unsigned long>(written) != count) {
        // The dump shows the first six bytes of the request; bytes past its end read as 0.
        uint8_t head[6] = {};
        std::memcpy(head, bytes, std::min(count, 6u));
        LogFormat("Serial Error: Number of writed byte %u <> Number of written bytes %u [%X %X %X %X %X %X]",
                  static_cast<unsigned>(written), count, head[0], head[1], head[2], head[3], head[4],
                  head[5]);
        return false;
    }
    return true;
}

int SerialPortParameter::ReceiveBytes(uint8_t* buffer, int expected, const AnswerCompletion& completion) {
    if (PortHandle == ClosedPort) {
        LogFormat("Serial Error ReadFile: %u", line_->NoPortCode());
        return -1;
    }
    using Milliseconds = std::chrono::milliseconds;
    const int wanted = std::max(expected, 0);
    const LinkClock::TimePoint start = Clock.Now();
    // The total limit of the read rule ends the read normally only when it comes before the transfer
    // limit (a 1-byte read ends after 2000 ms); otherwise the read is abandoned at the transfer limit.
    const long long totalMs = static_cast<long long>(SerialPerByteMs) * wanted + SerialReadConstantMs;
    const bool totalEndsFirst = totalMs < SerialTransferLimitMs;
    const LinkClock::TimePoint end = start + Milliseconds(totalEndsFirst ? totalMs : SerialTransferLimitMs);
    const LinkClock::TimePoint transferEnd = start + Milliseconds(SerialTransferLimitMs);
    LinkClock::TimePoint gapEnd = LinkClock::TimePoint::max();
    timeoutCode_ = 0;

    int got = 0;
    while (got < wanted) {
        const LinkClock::TimePoint now = Clock.Now();
        if (gapEnd <= end && now >= gapEnd) {
            return got;  // a shorter answer, complete after its pause
        }
        if (Cancelled()) {
            LogFormat("Serial Error ReadFile: download interrupted");
            line_->FlushInput();
            return -1;
        }
        if (now >= end) {
            if (totalEndsFirst) {
                return got;
            }
            LogFormat("Serial Error Timeout ReadFile: %u", timeoutCode_);
            line_->FlushInput();
            return -1;
        }
        const int waitMs = Clock.MsUntil(std::min({end, gapEnd, NextCancelCheck(now)}));
        const int n = line_->WaitForBytes(buffer + got, wanted - got, waitMs, Clock.MsUntil(transferEnd),
                                          *Tracer, &timeoutCode_);
        if (n < 0) {
            return -1;
        }
        if (n > 0) {
            got += n;
            gapEnd = Clock.Now() + Milliseconds(completion.WaitForMoreMs(buffer, got));
        }
    }
    return got;
}

}  // namespace ondravel

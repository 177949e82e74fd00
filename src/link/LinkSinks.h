#pragma once
// Where a link's trace lines, frame dumps and count of received bytes go: the trace its owner gives it
// (the one of the download it serves; there is no default), and the download's counter; and the clock
// its waits read, on the time source of the download's environment. Both port
// classes take this as their base, so their code traces and counts the same way. The link's own lines
// go through the Log* members, whose names differ from the program trace's free functions (Trace.h),
// so that no line of a link can reach the program's trace by a missing qualifier.

#include <chrono>
#include <cstdarg>
#include <cstdint>

#include "base/ByteCount.h"
#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "link/LinkClock.h"

namespace ondravel {

class LinkSinks {
  public:
    LinkSinks(Trace& trace, TimeSource& time) : Tracer(&trace), Clock(time) {}

    // Where the link's trace lines and frame dumps go; never null.
    Trace* Tracer;
    // Where the count of received bytes goes; null: not counted.
    ByteCount* ReceivedCounter = nullptr;
    // The download's request to stop; null: never asked.
    const CancelFlag* Cancel = nullptr;

    // What the link's waits read the time from.
    LinkClock Clock;

    // A wait for bytes looks at Cancel at least this often when there is one.
    static constexpr int CancelPollMs = 100;

  protected:
    bool Cancelled() const { return Cancel != nullptr && Cancel->Requested(); }
    // When a wait that began at `now` must look at Cancel next (never, without one).
    std::chrono::steady_clock::time_point NextCancelCheck(std::chrono::steady_clock::time_point now) const {
        return Cancel != nullptr ? now + std::chrono::milliseconds(CancelPollMs)
                                 : std::chrono::steady_clock::time_point::max();
    }

    // The link's own code traces through these, so every line goes to its Tracer.
    void LogText(const char* text) { Tracer->Text(text); }
    void LogByte(uint8_t value, uint8_t code) { Tracer->Byte(value, code); }
    void LogHeader(const char* text) { Tracer->Header(text); }
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        Tracer->FormatList(format, args);
        va_end(args);
    }
    void CountReceivedBytes(int count) {
        if (ReceivedCounter != nullptr && count > 0) {
            ReceivedCounter->Add(count);
        }
    }
};

}  // namespace ondravel

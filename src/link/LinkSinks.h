#pragma once
// Where a link's trace lines, frame dumps and count of received bytes go: the program's own trace
// for a single download, a download's own trace and counter when several run side by side. Both
// links take this as their base, so their code traces and counts the same way.

#include <chrono>
#include <cstdarg>
#include <cstdint>

#include "app/ByteCount.h"
#include "app/CancelFlag.h"
#include "app/Trace.h"
#include "link/LinkClock.h"

class LinkSinks {
  public:
    // Where the link's trace lines and frame dumps go; a download points it at its own trace.
    Trace* Tracer = &ProcessTrace();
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
    void TraceText(const char* text) { Tracer->Text(text); }
    void TraceByte(uint8_t value, uint8_t code) { Tracer->Byte(value, code); }
    void TraceHeader(const char* text) { Tracer->Header(text); }
    void TraceFormat(const char* format, ...) __attribute__((format(printf, 2, 3))) {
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

/*
 * Carries a download's requests over the serial port, each as purge, write and read, while Finish
 * passes the end of the late-answer time to the next Open through the caller's time point.
 */
#include "link/SerialLink.h"

#include <algorithm>
#include <chrono>

namespace ondravel {

SerialLink::SerialLink(const LinkWiring& wiring, SerialOpening opening,
                       std::chrono::steady_clock::time_point& quietUntil)
    : PortLink(wiring, "Serial Error: Number of readed byte %u [%u]"),
      quietUntil_(quietUntil),
      opening_(opening) {}

bool SerialLink::Open() {
    port_.Tracer->Text(portLine_.c_str());
    // Never longer than the late answer can take, whatever moment was handed over.
    const int quietMs = std::min(port_.Clock.MsUntil(quietUntil_), SerialLateAnswerMs);
    // Opened again 50 ms after the reset, the link waits the remaining 80 of 130 ms.
    if (quietMs > 0) {
        port_.Clock.Pause(quietMs);
    }
    return opening_.negotiated ? port_.Connect(opening_.highSpeed) : port_.Open(opening_.speedIndex);
}

LinkResult SerialLink::Exchange(const LinkRequest& request, uint8_t* answer, int* count) {
    const LinkResult sent = Send(request.bytes, request.length);
    if (sent != LinkResult::Done) {
        return sent;
    }
    // A time-out, a wrong length and a failed check all end as NoAnswer, with `count` untouched.
    return port_.ReadBuffer(answer, count, request.expected, request.alternative, request.checkKind,
                            request.shortAnswer)
               ? LinkResult::Done
               : LinkResult::NoAnswer;
}

LinkResult SerialLink::Send(const uint8_t* bytes, int length) {
    // A failed purge also closes the port, so later sends fail until it is reopened.
    if (!port_.FreeBuffer()) {
        return LinkResult::NotPurged;
    }
    return port_.WriteBuffer(bytes, static_cast<unsigned>(length)) ? LinkResult::Done : LinkResult::NotSent;
}

void SerialLink::Finish() {
    if (opening_.negotiated) {
        // False also when the download was cancelled: nothing was sent, so no late answer is due
        // and the old moment stays.
        if (port_.ResetSpeed()) {
            quietUntil_ = port_.Clock.Now() + std::chrono::milliseconds(SerialLateAnswerMs);
        }
    }
    port_.Close();
}

}  // namespace ondravel

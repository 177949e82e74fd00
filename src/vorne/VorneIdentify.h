#pragma once
// Asking a VORNE UPS who it is, without downloading: the identification request 0xC0 at 9600 baud (or
// through the adapter), and the extended identification 0xF0 where the download sends it. The link is
// made, opened and closed here; nothing else is sent.

#include <chrono>

#include "download/LinkTarget.h"
#include "link/LinkWiring.h"

namespace ondravel {

struct VorneIdentity {
    bool Opened = false;    // the port opened, or the adapter took the connection
    bool Answered = false;  // a whole identification answer with a good block sum came
    unsigned Number = 0;    // bytes 2..3 of the identification answer, little-endian
    bool Extended = false;  // the extended identification was asked for and answered
};

// Identifies what answers on `target` as a VORNE UPS would. A serial port is opened at 9600 baud not
// before `quietUntil`.
VorneIdentity IdentifyVorne(const LinkWiring& wiring, const LinkTarget& target,
                            std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs,
                            int connectLimitMs);

}  // namespace ondravel

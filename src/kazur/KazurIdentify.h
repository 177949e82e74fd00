#pragma once
// Asking a KAZUR UPS who it is, without downloading: over a serial port the speed agreement from 1200
// baud (the fast speed asked for), then GI and GE, then the speed reset, so that the UPS is left at
// 1200 baud; through an adapter GI and GE alone. The link is made, opened and closed here.

#include <chrono>
#include <string>
#include <vector>

#include "download/LinkTarget.h"
#include "link/LinkWiring.h"
namespace ondravel {

struct KazurIdentity {
    bool Opened = false;    // the port opened, or the adapter took the connection
    bool Answered = false;  // a whole identification answer came
    char ModelCode = 0;     // byte 60 of the identification answer
    // Bytes 7..22, 23..38 and 39..50 of the identification answer, and the versions of a whole GE
    // answer (bytes 7..18, a blank, bytes 19..22; empty without one); trailing blanks and zero bytes
    // dropped.
    std::string SerialNumber;
    std::string Model;
    std::string Firmware;
    std::string VersionText;
    // Serial: the speeds the UPS answered at, in the order tried (the one it answered the agreement
    // at, then the fast one when it agreed to move there); empty through an adapter.
    std::vector<long> Speeds;
    // Serial: the speeds the agreement was tried at, in order.
    std::vector<long> TriedSpeeds;
};

// Identifies what answers on `target` as a KAZUR UPS would. A serial port is opened not before
// `quietUntil`, which the speed reset at the end moves on as a download's does. The fast speed asked
// for is the target's (BaudrateIndex).
KazurIdentity IdentifyKazur(const LinkWiring& wiring, const LinkTarget& target,
                            std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs,
                            int connectLimitMs);

}  // namespace ondravel

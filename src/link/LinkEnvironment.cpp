/*
 * Hands out the serial line and the sockets a link runs on, taken from the given environment or,
 * where that is null, from the machine's own system classes.
 */
#include "link/LinkEnvironment.h"

#include "link/SystemAdapterSockets.h"
#include "link/SystemSerialLine.h"

namespace ondravel {

LinkClock ClockOf(LinkEnvironment* environment) {
    return environment != nullptr ? LinkClock(&environment->Time()) : LinkClock();
}

// The caller owns the result.
std::unique_ptr<SerialLine> MakeSerialLine(LinkEnvironment* environment) {
    if (environment != nullptr) {
        return environment->MakeSerialLine();
    }
    return std::make_unique<SystemSerialLine>();
}

std::unique_ptr<AdapterSockets> MakeSockets(LinkEnvironment* environment) {
    if (environment != nullptr) {
        return environment->MakeSockets();
    }
    return std::make_unique<SystemAdapterSockets>();
}

}  // namespace ondravel

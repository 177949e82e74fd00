#include "upssim/core/InMemorySerialLine.h"

namespace ondravel {

namespace {

// What stands for the open port's descriptor; any value that is not ClosedPort.
constexpr intptr_t InMemoryPort = 1;
// EBADF on Linux, the only system the simulator builds for: the code a real port gives there.
constexpr unsigned NoPortError = 9;

}  // namespace

InMemorySerialLine::InMemorySerialLine(VirtualClock& clock, WirePeer& peer, bool paced)
    : wire_(clock, peer), paced_(paced) {}

bool InMemorySerialLine::Open(const std::string& /*path*/, int baud, Trace& /*trace*/) {
    Port = InMemoryPort;
    baud_ = baud;
    return true;
}

// What was still on its way to a closed line is lost, as on a pseudo-terminal whose slave hangs up.
bool InMemorySerialLine::Close() {
    if (Port != ClosedPort) {
        wire_.Clear();
        Port = ClosedPort;
    }
    return true;
}

bool InMemorySerialLine::Purge(Trace& /*trace*/) {
    wire_.DropDue();
    return true;
}

unsigned InMemorySerialLine::NoPortCode() const {
    return NoPortError;
}

long InMemorySerialLine::WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& /*clock*/,
                                  Trace& /*trace*/) {
    wire_.Carry(bytes, count, baud_, paced_ ? baud_ : 0, false);
    return static_cast<long>(count);
}

int InMemorySerialLine::WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int /*abandonMs*/,
                                     Trace& /*trace*/, unsigned* /*timeoutCode*/) {
    const int taken = wire_.Take(buffer, capacity);
    if (taken > 0) {
        return taken;
    }
    wire_.Wait(waitMs);
    return wire_.Take(buffer, capacity);
}

void InMemorySerialLine::FlushInput() {
    wire_.DropDue();
}

}  // namespace ondravel

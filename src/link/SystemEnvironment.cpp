#include "link/SystemEnvironment.h"

#include <thread>

#include "link/SystemAdapterSockets.h"
#include "link/SystemSerialLine.h"

namespace ondravel {

TimeSource::TimePoint SteadyTime::Now() const {
    return std::chrono::steady_clock::now();
}

void SteadyTime::Pause(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

std::unique_ptr<SerialLine> SystemLinkEnvironment::MakeSerialLine() {
    return std::make_unique<SystemSerialLine>();
}

std::unique_ptr<AdapterSockets> SystemLinkEnvironment::MakeSockets() {
    return std::make_unique<SystemAdapterSockets>();
}

}  // namespace ondravel

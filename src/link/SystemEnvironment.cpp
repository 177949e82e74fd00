#include "link/SystemEnvironment.h"

#include "link/SystemAdapterSockets.h"
#include "link/SystemSerialLine.h"

namespace ondravel {

std::unique_ptr<SerialLine> SystemLinkEnvironment::MakeSerialLine() {
    return std::make_unique<SystemSerialLine>();
}

std::unique_ptr<AdapterSockets> SystemLinkEnvironment::MakeSockets() {
    return std::make_unique<SystemAdapterSockets>();
}

}  // namespace ondravel

#pragma once
// What a download's links are built on: the clock they read and wait by, the serial line and the
// sockets they reach the UPS through. A download holds a pointer to one (DownloadContext::Environment);
// null means the machine's own (steady clock, system port, system sockets), so a real download and a
// simulated one can run side by side in one process, each with its own.

#include <memory>

#include "link/AdapterSockets.h"
#include "link/LinkClock.h"
#include "link/SerialLine.h"

namespace ondravel {

class TimeSource;

class LinkEnvironment {
  public:
    virtual ~LinkEnvironment() = default;

    // The time source of every link made here.
    virtual TimeSource& Time() = 0;
    // A closed serial line for one link.
    virtual std::unique_ptr<SerialLine> MakeSerialLine() = 0;
    // The sockets calls of one network link.
    virtual std::unique_ptr<AdapterSockets> MakeSockets() = 0;
};

// What a link uses under `environment` (null: the machine's own).
LinkClock ClockOf(LinkEnvironment* environment);
std::unique_ptr<SerialLine> MakeSerialLine(LinkEnvironment* environment);
std::unique_ptr<AdapterSockets> MakeSockets(LinkEnvironment* environment);

}  // namespace ondravel

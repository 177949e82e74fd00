#pragma once
// What a download's links are built on: the clock they read and wait by, the serial line and the
// sockets they reach the UPS through: the link part of what a download runs on
// (download/DownloadEnvironment.h). The machine's own (steady clock, system port, system sockets) is
// SystemLinkEnvironment (SystemEnvironment.h); a simulated UPS in the same process has its own.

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

}  // namespace ondravel

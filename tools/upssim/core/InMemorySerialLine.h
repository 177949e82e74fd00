#pragma once
// A serial line (link/SerialLine.h) to the peer of an in-memory wire, behaving on the wire as the
// simulator's pseudo-terminal: the peer hears the link at the speed the line was opened at, answers
// paced at that speed when `paced`, and a disconnect is silence. Opening needs no device: any path
// opens. Nothing it does fails, so it writes no trace lines of its own.

#include "link/SerialLine.h"
#include "upssim/core/InMemoryWire.h"

namespace ondravel {

class InMemorySerialLine : public SerialLine {
  public:
    InMemorySerialLine(VirtualClock& clock, WirePeer& peer, bool paced);

    bool Open(const std::string& path, int baud, Trace& trace) override;
    bool Close() override;
    bool Purge(Trace& trace) override;
    unsigned NoPortCode() const override;
    long WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& clock, Trace& trace) override;
    int WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int abandonMs, Trace& trace,
                     unsigned* timeoutCode) override;
    void FlushInput() override;

  private:
    InMemoryWire wire_;
    bool paced_;
    int baud_ = 0;
};

}  // namespace ondravel

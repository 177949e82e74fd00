#pragma once
// The wire between a link and the peer behind it (WirePeer.h), in memory and on a virtual clock. The
// link's bytes reach the peer at once; the peer's replies are put on the wire as the simulator's
// transports write them (WireWriter.h, Simulator.cpp): all at once, or paced at 10 bits a byte, the
// second part of a split answer 100 ms after the first, one reply after the other. The link takes what
// is due, and its waits move the clock to the next delivery or to the end of the wait. Deterministic:
// nothing runs on another thread.

#include <chrono>
#include <deque>

#include "upssim/core/VirtualClock.h"
#include "upssim/core/WirePeer.h"

namespace ondravel {

class InMemoryWire {
  public:
    InMemoryWire(VirtualClock& clock, WirePeer& peer) : clock_(clock), peer_(peer) {}

    // The link's bytes reach the peer at line speed `baud` (0: network); its replies go on the wire,
    // paced at `pacingBaud` (0: at once). `cuts`: a reply that asks to disconnect ends the connection
    // after the bytes before it (network); otherwise it is silence (serial). Nothing reaches a peer
    // whose connection has been cut.
    void Carry(const uint8_t* bytes, size_t count, int baud, int pacingBaud, bool cuts);

    // Takes the bytes due by now, at most `capacity`: their number.
    int Take(uint8_t* buffer, int capacity);
    // Waits at most `ms` for a delivery: the clock moves to the next one or to the end of the wait.
    void Wait(int ms);
    // Whether the connection has been cut and every byte before the cut was taken.
    bool CutReached() const;
    bool Cut() const { return cut_; }

    // Drops the bytes due by now (a purge); later ones still come.
    void DropDue();
    // Drops everything on its way and forgets a cut (the line closed, or a new connection).
    void Clear();

  private:
    using TimePoint = VirtualClock::TimePoint;
    struct Delivery {
        TimePoint due;
        Bytes bytes;
        bool cut = false;  // the connection ends here instead
    };

    void Schedule(const Reply& reply, int pacingBaud, bool cuts);
    // Puts `count` bytes on the wire from `start`: one delivery, or one a byte at the line's pace.
    // Returns when the last one leaves.
    TimePoint Write(const uint8_t* bytes, size_t count, int pacingBaud, TimePoint start);
    bool Due(const Delivery& delivery) const { return delivery.due <= clock_.Now(); }

    VirtualClock& clock_;
    WirePeer& peer_;
    std::deque<Delivery> deliveries_;  // in order of their times
    TimePoint busyUntil_{};            // the peer writes one reply after the other
    bool cut_ = false;                 // a cut is on the wire: the peer hears nothing more
};

}  // namespace ondravel

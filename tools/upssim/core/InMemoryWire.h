#pragma once
// The wire between a link and the peer behind it (WirePeer.h), in memory and on a virtual clock. The
// link's bytes reach the peer at once; the peer's replies are put on the wire as the simulator's
// transports write them (WireWriter.h, Simulator.cpp): all at once, or paced at 10 bits a byte, the
// second part of a split answer 100 ms after the first, one reply after the other. The link takes what
// is due, and its waits move the clock to the next delivery or to the end of the wait. Deterministic:
// nothing runs on another thread.
//
// A write is one delivery however it is paced: its bytes, its start and the pace give each byte's time.
// Requests, replies and the bytes on the wire live in buffers kept from one exchange to the next, so
// that a download of thousands of exchanges allocates nothing per exchange (the fuzz targets run it
// under AddressSanitizer, whose allocator costs more than the exchange itself).

#include <chrono>
#include <vector>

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
    // One write of the peer: `count` bytes of onWire_ from `at`, the first `taken` of them gone.
    struct Delivery {
        TimePoint start;
        size_t at = 0;
        size_t count = 0;
        size_t taken = 0;
        int pacingBaud = 0;  // 0: every byte leaves at `start`
        bool cut = false;    // the connection ends here instead
    };

    void Schedule(const Reply& reply, int pacingBaud, bool cuts);
    // Puts `count` bytes on the wire from `start`, all at once or at the line's pace. Returns when the
    // last one leaves.
    TimePoint Write(const uint8_t* bytes, size_t count, int pacingBaud, TimePoint start);
    // When the byte `index` (from 0) of `delivery` leaves: at 10 bits a byte, each when its last bit
    // would have been sent, the i-th (from 1) i * 10 / baud s after the start.
    static TimePoint LeavesAt(const Delivery& delivery, size_t index);
    // How many of the bytes of `delivery` not yet taken are due by now.
    size_t DueCount(const Delivery& delivery) const;
    bool Due(const Delivery& delivery) const { return LeavesAt(delivery, delivery.taken) <= clock_.Now(); }
    bool Empty() const { return head_ == deliveries_.size(); }
    Delivery& Front() { return deliveries_[head_]; }
    const Delivery& Front() const { return deliveries_[head_]; }
    // Drops `count` due bytes of the front delivery, and the delivery once it has none left.
    void Consume(size_t count);

    VirtualClock& clock_;
    WirePeer& peer_;
    Bytes request_;                     // the link's bytes, as handed to the peer
    std::vector<Reply> replies_;        // the peer's replies to them
    Bytes onWire_;                      // the bytes of the deliveries
    std::vector<Delivery> deliveries_;  // in order of their times; the first head_ are gone
    size_t head_ = 0;
    TimePoint busyUntil_{};  // the peer writes one reply after the other
    bool cut_ = false;       // a cut is on the wire: the peer hears nothing more
};

}  // namespace ondravel

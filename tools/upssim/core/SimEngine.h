#pragma once
// The transport-free heart of the simulator: cuts received bytes into requests, numbers them from 1
// over the simulator's whole life, logs them, and decides the reply of each: the personality's
// answer, unless a fault for that request number changes what goes on the wire. The personality sees
// every request, faulted or not, so its own counters (which history answer comes next...) follow the
// requests actually received.

#include <mutex>
#include <vector>

#include "upssim/core/Faults.h"
#include "upssim/core/UpsPersonality.h"

namespace ondravel {

// What to put on the wire for one request.
struct Reply {
    Bytes bytes;              // empty: nothing
    size_t splitAt = 0;       // with `split`: the first write holds this many bytes
    bool split = false;       // two writes, 100 ms apart
    bool disconnect = false;  // close the connection instead (TCP); say nothing (pty)
};

class SimEngine {
  public:
    SimEngine(UpsPersonality* personality, std::vector<Fault> faults);

    // Appends `bytes` to `pending` (one buffer per connection) and returns the replies to the complete
    // requests now at its head, in order; their bytes leave `pending`. `baud`: the line speed (0: TCP).
    std::vector<Reply> Receive(Bytes* pending, const Bytes& bytes, int baud);

    std::vector<Bytes> Requests() const;
    int RequestCount() const;

  private:
    Reply ReplyTo(const Bytes& request, int number, int baud);
    const Fault* FaultFor(int number) const;

    UpsPersonality* personality_;
    std::vector<Fault> faults_;
    mutable std::mutex mutex_;
    std::vector<Bytes> requests_;
};

}  // namespace ondravel

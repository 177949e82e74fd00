#pragma once
// Puts answers on the wire from the simulator's thread: all at once, or paced at the line's speed
// (10 bits a byte) so that a download over the pseudo-terminal takes the time it would on a real line.
// Every wait can be cut short by the Waker.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "upssim/core/Waker.h"

namespace ondravel {

// Writes all `count` bytes to the non-blocking `fd`. False when the peer is gone, a stop came, or
// the peer took nothing for 2 s (a line nobody reads: the rest of the answer is lost, as on a real
// line, rather than the simulator hanging).
bool WriteAll(int fd, const uint8_t* bytes, size_t count, Waker& waker);

// Writes answers paced at a line speed: each byte leaves at the moment its last bit would have been
// sent, counted from the call, so the last byte of n leaves n * 10 / baud seconds after it.
class PacedWriter {
  public:
    // `baud` 0: unpaced, as WriteAll.
    bool Write(int fd, const uint8_t* bytes, size_t count, int baud, Waker& waker);

  private:
    bool SleepUntil(Waker::Clock::time_point due, Waker& waker);

    // How late a sleep usually ends; sleeps aim this much early so that bytes leave on time on
    // average. Learnt from the sleeps themselves.
    std::chrono::nanoseconds lateness_{0};
};

}  // namespace ondravel

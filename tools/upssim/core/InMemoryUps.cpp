/*
 * Wires personality, engine, peer, clock and link together in member declaration order, so each
 * precedes its user.
 */
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

InMemoryUps::InMemoryUps(const SimOptions& options)
    : personality_(MakePersonality(options)),
      engine_(personality_.get(), options.faults),
      peer_(engine_),
      link_(clock_, peer_, InMemoryWireOptions{options.paced, options.networkBaud}) {}

}  // namespace ondravel

#pragma once
// The note a port's guard carries from one holder to the next, checked alike on every system: it
// outlives its holder, goes to the same port's next holder only, replaces the note before it whole,
// and is neither read nor kept by a guard not held.

#include <string>

namespace ondravel {

// `port` and `otherPort` are two port keys of the system under test (no guard held on either).
void CheckGuardNoteGoesFromOneHolderToTheNext(const std::string& port, const std::string& otherPort);

}  // namespace ondravel

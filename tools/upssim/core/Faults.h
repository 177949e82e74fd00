#pragma once
// Faults the simulated UPS injects, each at one request number. Requests are numbered from 1, in the
// order the simulator received them, over its whole life (all connections, all line speeds).

#include <string>
#include <vector>

namespace ondravel {

enum class FaultKind {
    Silence,       // no answer at all
    CorruptCheck,  // the answer with a wrong check word / block sum
    Nak,           // the UPS's refusal instead of the answer
    WrongLength,   // the answer cut or padded to `value` bytes (default: one byte short)
    Split,         // the answer in two writes (TCP: two segments) split after `value` bytes (default:
                   // half), 100 ms apart
    Disconnect,    // TCP: the connection is closed instead of answering; pty: as Silence
    Garbage,       // bytes of no meaning, as many as the answer has
};

struct Fault {
    int request = 0;
    FaultKind kind = FaultKind::Silence;
    int value = -1;
};

// Parses "N:kind[:value]" (kind: silence, corrupt, nak, length, split, disconnect, garbage). False on a bad
// text.
bool ParseFault(const std::string& text, Fault* fault);

}  // namespace ondravel

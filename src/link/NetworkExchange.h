#pragma once
// One answer over the network link. An answer can arrive in several receptions (TCP segments; the
// adapter packetizes on its own timers), so receptions are gathered until `expected` bytes are there,
// or no further byte comes for 1000 ms after the last one, or the link's receive limit has passed
// since the call began. When the bytes gathered so far are a whole `shortAnswer` (AnswerCompletion.h),
// a further byte is waited for only NetworkGuardMs; one that comes within it makes the 1000 ms rule
// apply again. The gathered bytes are the answer.

#include <cstdint>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"

namespace ondravel {

class NetworkPortParameter;

constexpr int NetworkGatherIntervalMs = 1000;
// The wait for a further byte after a whole short answer: long enough for a segment already on its way
// on the connection, short beside the answer's own wire time.
constexpr int NetworkGuardMs = 5;

// Result of the first Receive (0 when at least one reception arrived). `buffer` holds 2500 bytes;
// `count` receives the number gathered (at most 2500) only on 0.
int ReceiveAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected,
                  const ShortAnswerForm& shortAnswer = ShortAnswerForm());

// The result of ReceiveCheckedAnswer for an answer that arrived but failed the link's tests.
constexpr int AnswerRefused = 5;

// ReceiveAnswer, then the tests the serial link's ReadBuffer makes of the same answer, since the adapter
// passes the UPS's bytes unchanged: the answer is the first `expected` bytes when at least that many
// came (the serial read takes no more; what follows would be purged before its next request), or
// exactly `alternative` bytes; then CheckAnswer of `checkKind`. A failed test leaves one trace line
// saying which test and on how many bytes, and gives AnswerRefused; `count` is then not stored.
int ReceiveCheckedAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected,
                         int alternative, CheckKind checkKind,
                         const ShortAnswerForm& shortAnswer = ShortAnswerForm());

}  // namespace ondravel

#pragma once
// One answer over the network link. An answer can arrive in several receptions (TCP segments; the
// adapter packetizes on its own timers), so receptions are gathered until `expected` bytes are there,
// or no further byte comes for 1000 ms after the last one, or the link's receive limit has passed
// since the call began. When the bytes gathered so far are a whole `shortAnswer` (AnswerCompletion.h),
// a further byte is waited for only NetworkGuardMs; one that comes within it makes the 1000 ms rule
// apply again. The gathered bytes are the answer.

#include <cstdint>

#include "link/AnswerCompletion.h"

class NetworkPortParameter;

constexpr int NetworkGatherIntervalMs = 1000;
// The wait for a further byte after a whole short answer: long enough for a segment already on its way
// on the connection, short beside the answer's own wire time.
constexpr int NetworkGuardMs = 5;

// Result of the first Receive (0 when at least one reception arrived). `buffer` holds 2500 bytes;
// `count` receives the number gathered (at most 2500) only on 0.
int ReceiveAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected,
                  const ShortAnswerForm& shortAnswer = ShortAnswerForm());

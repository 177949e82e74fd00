#pragma once
// One answer over the network link. An answer can arrive in several receptions (TCP segments; the
// adapter packetizes on its own timers), so receptions are gathered until `expected` bytes are there,
// or no further byte comes for 1000 ms after the last one, or the link's receive limit has passed
// since the call began. The gathered bytes are the answer.

#include <cstdint>

class NetworkPortParameter;

constexpr int NetworkGatherIntervalMs = 1000;

// Result of the first Receive (0 when at least one reception arrived). `buffer` holds 2500 bytes;
// `count` receives the number gathered (at most 2500) only on 0.
int ReceiveAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected);

#pragma once
// Record contents that carry every byte value: a record stream is cut into windows of 256 running
// positions, and within each window every value 0x00..0xFF comes exactly once, in an order mixed by
// the window's key. So KAZUR blocks 0 and 1 of each kind and VORNE memory blocks 0 and 1 together hold
// the bytes a serial line can lose or change (0x00, 0x0D, 0x11 XON, 0x13 XOFF, 0xFF), and a download
// cannot pass by luck. (VORNE history records, of 100 bytes each, spread one window over any three in
// a row: VorneUps.cpp.)

#include <cstdint>

namespace ondravel {

// Positions per window.
constexpr uint32_t CoveringWindow = 256;

// The byte at running position `position` of a stream whose window holding it has the key `windowKey`.
uint8_t CoveringByte(uint32_t windowKey, uint32_t position);

}  // namespace ondravel

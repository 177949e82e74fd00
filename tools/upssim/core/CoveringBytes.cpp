#include "upssim/core/CoveringBytes.h"

namespace ondravel {

// Each step is a bijection of 0..255 (an odd multiplier and an addition modulo 256, a right shift
// folded in by exclusive or), so their chain is one too: a window's 256 positions give 256 values.
uint8_t CoveringByte(uint32_t windowKey, uint32_t position) {
    uint32_t x = position % CoveringWindow;
    x = (x * 0xA7u + (windowKey & 0xFFu)) & 0xFFu;
    x ^= x >> 3;
    x = (x * 0x5Bu + ((windowKey >> 8) & 0xFFu)) & 0xFFu;
    x ^= x >> 4;
    x = (x * 0x3Du + ((windowKey >> 16) & 0xFFu)) & 0xFFu;
    return static_cast<uint8_t>(x);
}

}  // namespace ondravel

#pragma once
// A simulated VORNE UPS: identification (0xC0, 0xF0), history records (0xE0) and the memory dump by
// the new protocol (block by number) and the old one (opening, address reads, closing).
// All contents are deterministic functions of the configuration.

#include <array>
#include <vector>

#include "upssim/core/UpsPersonality.h"

namespace ondravel {

struct VorneUpsConfig {
    uint16_t identification = 1234;               // bytes 2..3 (little-endian) of the 0xC0 answer
    std::vector<int> slotIndexes = {2, 0, 1, 2};  // byte 11 of the 1st, 2nd, ... 0xE0 answer; past the
                                                  // end of the list the index of an answer n is n mod 256
    unsigned seed = 1;                            // record and memory contents
    bool newProtocol = true;                      // false: block requests refused with the single byte 0xB0
    bool oldProtocol = true;                      // false: the opening is answered with 0x00
};

class VorneUps : public UpsPersonality {
  public:
    explicit VorneUps(const VorneUpsConfig& config);

    size_t RequestLength(const Bytes& pending) const override;
    Bytes Answer(const Bytes& request, int baud) override;
    Bytes CorruptCheck(const Bytes& answer) const override;
    Bytes Refusal(const Bytes& request) const override;
    bool IsRequest(const Bytes& piece) const override;

    // Contents, for tests.
    Bytes IdentificationAnswer(bool extended) const;        // 103 bytes, answer to 0xC0 or 0xF0
    Bytes HistoryAnswer(int n) const;                       // 103 bytes, the n-th (0-based) 0xE0 answer
    std::array<uint8_t, 128> MemoryBlock(int block) const;  // block n = address table entry n

    // Addresses of the 34 memory blocks that the old memory protocol reads, in block order. The
    // download side keeps its own copy on purpose: the simulator is an independent peer.
    static const std::array<uint32_t, 34> kAddressTable;

  private:
    Bytes BlockAnswer(const Bytes& request) const;    // new protocol: B0 72 n 00 sum
    Bytes OpeningAnswer(const Bytes& request) const;  // old protocol: B0 FE 00 01 AF
    Bytes AddressAnswer(const Bytes& request) const;  // old protocol: 57 a0 a1 a2 a3 00*8

    VorneUpsConfig config_;
    int historySent_ = 0;
};

}  // namespace ondravel

#pragma once
// What a simulated UPS does with the bytes it receives: where one request ends and what it answers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondravel {

using Bytes = std::vector<uint8_t>;

class UpsPersonality {
  public:
    virtual ~UpsPersonality() = default;

    // Length of the request at the head of `pending`: 0 when more bytes are needed to tell; n when the
    // first n bytes form one request. Bytes that cannot start a request: return 1 so they are dropped
    // (they are not counted as a request).
    virtual size_t RequestLength(const Bytes& pending) const = 0;

    // Whether a piece cut by RequestLength is a request (numbered, logged, answered) rather than a
    // byte dropped while looking for the start of one. Requests of one byte exist (VORNE), so the
    // length alone cannot tell; by default only pieces longer than one byte are requests.
    virtual bool IsRequest(const Bytes& piece) const { return piece.size() > 1; }

    // The answer to one complete request arriving at line speed `baud` (0 over TCP, where every speed
    // is right). An empty answer means the UPS stays silent.
    virtual Bytes Answer(const Bytes& request, int baud) = 0;

    // The answer with its check word or block sum made wrong (for the "corrupt check" fault).
    virtual Bytes CorruptCheck(const Bytes& answer) const = 0;

    // The UPS's refusal of `request` (for the "NAK" fault); empty when the protocol has none.
    virtual Bytes Refusal(const Bytes& request) const = 0;
};

}  // namespace ondravel

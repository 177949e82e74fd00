/*
 * Collects one answer from a network adapter, which may come in pieces, and then tests it.
 * ReceiveCheckedAnswer calls ReceiveAnswer for the bytes, cuts off any excess, and stores the
 * count only when length and check both pass.
 */
#include "link/NetworkExchange.h"

#include <algorithm>
#include <cstring>

#include "link/Deadline.h"
#include "link/Frames.h"
#include "link/NetworkPortParameter.h"

namespace ondravel {

int ReceiveAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected,
                  const ShortAnswerForm& shortAnswer) {
    // Started before the first reception, so that wait counts too: with a limit of 3000 ms and
    // first bytes after 2800, at most 200 ms remain for the rest.
    const Deadline total(link.Clock, link.ReceiveLimitMs);
    const AnswerCompletion completion{shortAnswer, NetworkGatherIntervalMs, NetworkGuardMs};
    int gathered = 0;
    const int first = link.Receive(buffer, &gathered);
    if (first != 0) {
        return first;
    }
    gathered = std::min(gathered, NetworkBufferSize);
    const int wanted = std::min(expected, NetworkBufferSize);
    // Later pieces land here first, because a reception may bring 2500 bytes whatever room is left
    // in buffer: with 2400 gathered and 300 received, 100 are kept.
    uint8_t more[NetworkBufferSize];
    while (gathered < wanted && !total.Expired()) {
        int got = 0;
        const int limit = std::min(completion.WaitForMoreMs(buffer, gathered), total.RemainingMs());
        if (link.ReceiveWithin(more, &got, limit) != 0) {
            break;  // a pause after the last byte ends the answer; a closed peer leaves what came
        }
        const int kept = std::min(got, NetworkBufferSize - gathered);
        std::memcpy(buffer + gathered, more, static_cast<size_t>(kept));
        gathered += kept;
    }
    *count = gathered;
    return 0;
}

int ReceiveCheckedAnswer(NetworkPortParameter& link, uint8_t* buffer, int* count, int expected,
                         int alternative, CheckKind checkKind, const ShortAnswerForm& shortAnswer) {
    int got = 0;
    const int received = ReceiveAnswer(link, buffer, &got, expected, shortAnswer);
    if (received != 0) {
        return received;
    }
    // Must come before the length test: 130 bytes for an expected 100 then pass as 100.
    if (got > expected) {
        got = expected;
    }
    if (got != expected && got != alternative) {
        link.Tracer->Format("Network Error: Number of readed byte %u [%u]", static_cast<unsigned>(got),
                            static_cast<unsigned>(expected));
        return AnswerRefused;
    }
    if (!CheckAnswer(buffer, got, checkKind, *link.Tracer, "Network Error")) {
        return AnswerRefused;
    }
    *count = got;
    return 0;
}

}  // namespace ondravel

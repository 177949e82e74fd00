/*
 * Asks a VORNE UPS who it is, without a download and without any window or box. IdentifyVorne
 * builds a serial or network link from the target, opens it, sends the identification request and,
 * where the number calls for it, the extended one. Each stage reached is noted in the
 * VorneIdentity, so a caller can tell a link that did not open from a UPS that did not answer.
 */
#include "vorne/VorneIdentify.h"

#include <memory>

#include "base/CancelFlag.h"
#include "link/Frames.h"
#include "link/LinkChoices.h"
#include "link/NetworkLink.h"
#include "link/SerialLink.h"
#include "vorne/VorneDownload.h"
#include "vorne/VorneHistory.h"

namespace ondravel {

namespace {

// One identification exchange: true with a whole answer that passed its block sum.
bool AskIdentity(Link& link, uint8_t request, uint8_t* answer) {
    const LinkRequest exchange{
        &request, 1, VorneBlockLength, ShortAnswerLength, CheckKind::VorneBlock, ShortAnswerForm()};
    int count = 0;
    // The exchange can also end as Done with the short answer, which the length test turns away.
    return link.Exchange(exchange, answer, &count) == LinkResult::Done && count == VorneBlockLength;
}

// The two limits apply to the network link only, and `quietUntil` to the serial one only.
std::unique_ptr<Link> MakeVorneLink(const LinkWiring& wiring, const LinkTarget& target,
                                    std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs,
                                    int connectLimitMs) {
    if (target.Way == LinkWay::Network) {
        auto link = std::make_unique<NetworkLink>(wiring, receiveLimitMs);
        SetNetworkLink(target, &link->Port());
        link->Port().ConnectLimitMs = connectLimitMs;
        return link;
    }
    auto link = std::make_unique<SerialLink>(wiring, VorneSerialOpening(), quietUntil);
    SetSerialLink(target, link.get());
    return link;
}

}  // namespace

VorneIdentity IdentifyVorne(const LinkWiring& wiring, const LinkTarget& target,
                            std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs,
                            int connectLimitMs) {
    VorneIdentity identity;
    const std::unique_ptr<Link> link =
        MakeVorneLink(wiring, target, quietUntil, receiveLimitMs, connectLimitMs);
    if (!link->Open()) {
        return identity;
    }
    identity.Opened = true;
    uint8_t answer[LinkAnswerCapacity] = {};
    if (AskIdentity(*link, VorneIdentRequest, answer)) {
        identity.Answered = true;
        // The number as sent, low byte first, with any offset of 3000 still in it.
        identity.Number = static_cast<unsigned>(answer[2] | (answer[3] << 8));
        // A stop requested during the first exchange keeps the second from starting; what was
        // learned so far is still returned.
        const bool stopped = wiring.Cancel != nullptr && wiring.Cancel->Requested();
        if (!stopped && WantsExtendedIdent(answer)) {
            uint8_t extended[LinkAnswerCapacity] = {};
            // Stays false both when the extended request was not needed and when it failed;
            // Answered holds either way.
            identity.Extended = AskIdentity(*link, VorneExtendedIdentRequest, extended);
        }
    }
    // Every path that opened the link comes through here, answered or not.
    link->Finish();
    return identity;
}

}  // namespace ondravel

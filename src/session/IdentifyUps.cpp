#include "session/IdentifyUps.h"

namespace ondravel {

// Not built yet: nothing is sent and nothing answers.
UpsIdentity IdentifyUps(const LinkTarget& target, DownloadEnvironment&, Trace&, const CancelFlag*,
                        IdentifyAsk) {
    UpsIdentity identity;
    identity.Tried = target.Way == LinkWay::Serial ? target.Text : target.Host;
    identity.Why = "not built yet";
    return identity;
}

const char* FamilyWord(UpsFamily family) {
    return family == UpsFamily::Kazur ? "KAZUR" : "VORNE";
}

const char* KazurKindWord(KazurKind kind) {
    return kind == KazurKind::Block ? "block" : "memory";
}

}  // namespace ondravel

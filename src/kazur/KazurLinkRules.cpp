#include "kazur/KazurLinkRules.h"

#include "link/LinkChoices.h"

namespace ondravel {

namespace {

const KazurLinkRules SerialRules = {
    SerialExchangeTexts, CannotOpenSerialText, false, false, true, false,
};

// The network link neither purges nor reports a failed send: every failure is the connection's.
const KazurLinkRules NetworkRules = {
    NetworkExchangeTexts, nullptr, true, true, false, true,
};

}  // namespace

const KazurLinkRules& KazurRulesFor(LinkWay way) {
    return way == LinkWay::Serial ? SerialRules : NetworkRules;
}

}  // namespace ondravel

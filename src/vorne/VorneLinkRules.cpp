#include "vorne/VorneLinkRules.h"

#include "link/LinkChoices.h"

namespace ondravel {

namespace {

const VorneLinkRules SerialRules = {
    SerialExchangeTexts,
    {"Error in FreeBufferNew serial port", "Error in WriteBufferNew serial port",
     "Error in ReadBufferNew serial port"},
    {"Error in FreeBufferOld serial port", "Error in WriteBufferOld serial port",
     "Error in ReadBufferOld serial port"},
    CannotOpenSerialText,
    false,
    true,
    false,
    true,
};

// The network link neither purges nor reports a failed send: every failure is the connection's.
const VorneLinkRules NetworkRules = {
    NetworkExchangeTexts, NetworkExchangeTexts, NetworkExchangeTexts, nullptr, true, false, true, false,
};

}  // namespace

const VorneLinkRules& VorneRulesFor(LinkWay way) {
    return way == LinkWay::Serial ? SerialRules : NetworkRules;
}

}  // namespace ondravel

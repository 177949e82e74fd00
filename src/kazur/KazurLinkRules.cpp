#include "kazur/KazurLinkRules.h"

#include "link/LinkChoices.h"

namespace {

const char* const NetworkErrorText = "Error in Network connection";

const KazurLinkRules SerialRules = {
    {"Error in FreeBuffer serial port", "Error in WriteBuffer serial port",
     "Error in ReadBuffer serial port"},
    CannotOpenSerialText,
    false,
    false,
    true,
    false,
};

// The network link neither purges nor reports a failed send: every failure is the connection's.
const KazurLinkRules NetworkRules = {
    {NetworkErrorText, NetworkErrorText, NetworkErrorText}, nullptr, true, true, false, true,
};

}  // namespace

const KazurLinkRules& KazurRulesFor(LinkKind kind) {
    return kind == LinkKind::Serial ? SerialRules : NetworkRules;
}

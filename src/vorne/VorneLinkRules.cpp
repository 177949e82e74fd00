#include "vorne/VorneLinkRules.h"

#include "link/LinkChoices.h"

namespace {

const char* const NetworkErrorText = "Error in Network connection";

const VorneLinkRules SerialRules = {
    {"Error in FreeBuffer serial port", "Error in WriteBuffer serial port",
     "Error in ReadBuffer serial port"},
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
const LinkFailureTexts NetworkTexts = {NetworkErrorText, NetworkErrorText, NetworkErrorText};
const VorneLinkRules NetworkRules = {
    NetworkTexts, NetworkTexts, NetworkTexts, nullptr, true, false, true, false,
};

}  // namespace

const VorneLinkRules& VorneRulesFor(LinkKind kind) {
    return kind == LinkKind::Serial ? SerialRules : NetworkRules;
}

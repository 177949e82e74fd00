/*
 * Turns the outcome of an identification into the text for the user: the identity when a UPS
 * answered, or the reason and a hint when none did. Both functions only build strings, so the
 * caller picks the stream and the exit code. Both also report what was tried.
 */
#include "cli/IdentifyCommand.h"

#include <cstdio>

namespace ondravel {

namespace {

// Gives "2400", "2400 and 9600" or "1200, 2400 and 9600" for one, two or three speeds, in the
// order given.
std::string SpeedList(const std::vector<long>& speeds) {
    std::string text;
    for (size_t i = 0; i < speeds.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == speeds.size() ? " and " : ", ") + std::to_string(speeds[i]);
    }
    return text;
}

}  // namespace

std::string IdentityText(const UpsIdentity& identity) {
    std::string text = std::string("Family: ") + FamilyWord(identity.Family) + "\n";
    // The families fill different fields: this one has neither model nor firmware lines, and its
    // SerialNumber is shown as an identification number.
    if (identity.Family == UpsFamily::Vorne) {
        text += "Identification number: " + identity.SerialNumber + "\n";
        text += std::string("Extended identification: ") + (identity.VorneExtended ? "yes" : "no") + "\n";
    } else {
        text += std::string("Kind: ") + KazurKindWord(identity.Kind) + " protocol\n";
        text += "Serial number: " + identity.SerialNumber + "\n";
        text += "Model: " + identity.Model + "\n";
        text += "Firmware: " + identity.Firmware + "\n";
        text += "Version: " + (identity.VersionText.empty() ? "not reported" : identity.VersionText) + "\n";
        // An empty list would print a bare "baud", so the line is left out.
        if (!identity.Speeds.empty()) {
            text += "Speeds: " + SpeedList(identity.Speeds) + " baud\n";
        }
    }
    return text + "Tried: " + identity.Tried + "\n";
}

std::string NoAnswerText(const UpsIdentity& identity, const LinkTarget& link) {
    std::string text = "No UPS answered: " + identity.Why + "\nTried: " + identity.Tried + "\n";
    // The hints hang on the exact wording of Why: if a text changes where it is set, its hint
    // silently disappears. Any other reason is printed without a hint.
    if (identity.Why == "no answer") {
        text += link.Way == LinkWay::Serial
                    ? "Check the cable and the UPS's service port, and that the UPS is on\n"
                    : "Check the cable from the adapter to the UPS's service port, and that the UPS is on\n";
    } else if (identity.Why == "the port could not be opened") {
        text += "Check the device name (ondravel-cli --list-ports) and its permissions\n";
    } else if (identity.Why == "no connection to the adapter") {
        text += "Check the adapter's address and port, its power and the network\n";
    }
    return text;
}

}  // namespace ondravel

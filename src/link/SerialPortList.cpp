/*
 * Turns the port entries into the listing's text and into the choices a user can type, keeping the
 * order they come in. SerialPortListText joins the lines and adds one hint when
 * AnySerialPortClosed finds a port the user may not open.
 */
#include "link/SerialPortList.h"

namespace ondravel {

std::vector<std::string> SerialPortLines(const std::vector<SerialPortEntry>& ports) {
    std::vector<std::string> lines;
    for (const SerialPortEntry& port : ports) {
        // A stable name goes before a COM name, so an entry with both shows only the stable one.
        if (!port.StableName.empty()) {
            lines.push_back(port.StableName + " -> " + port.Device);
        } else if (!port.ComName.empty()) {
            lines.push_back(port.Device + " (" + port.ComName + ")");
        } else {
            lines.push_back(port.Device);
        }
    }
    return lines;
}

std::vector<std::string> SerialPortChoices(const std::vector<SerialPortEntry>& ports) {
    std::vector<std::string> choices;
    for (const SerialPortEntry& port : ports) {
        choices.push_back(port.Device);
    }
    return choices;
}

bool AnySerialPortClosed(const std::vector<SerialPortEntry>& ports) {
    for (const SerialPortEntry& port : ports) {
        if (!port.MayOpen) {
            return true;
        }
    }
    return false;
}

std::string SerialPortListText(const std::vector<SerialPortEntry>& ports) {
    if (ports.empty()) {
        return "No serial ports found.\n";
    }
    std::string text;
    for (const std::string& line : SerialPortLines(ports)) {
        text += line + "\n";
    }
    // One closed port is enough for the hint. MayOpen starts true and the Windows listing leaves
    // it so, which keeps the dialout advice off that system.
    if (AnySerialPortClosed(ports)) {
        text +=
            "Some of these ports may not be opened by this user: serial ports belong to the group "
            "dialout (sudo usermod -aG dialout $USER, then log in again).\n";
    }
    return text;
}

}  // namespace ondravel

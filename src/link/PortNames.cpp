/*
 * Turns a port choice into a device path and its trace line by trying readings in a fixed order:
 * list index, bare number, COMn, then device path. The first that fits wins, and the platform's
 * own functions spell the path for the numbered ones. When none fits, both outputs are left as
 * they were.
 */
#include "link/PortNames.h"

#include "app/ChoiceText.h"
#include "app/Format.h"
#include "app/PortText.h"

namespace ondravel {

namespace {

constexpr int ListedPorts = 8;  // COM1 .. COM8 in the port list

}  // namespace

bool ResolveSerialPort(int index, const std::string& otherPortText, std::string* devicePath,
                       std::string* traceLine) {
    if (index < 0) {
        devicePath->clear();
        *traceLine = "Local port: \n";
        return true;
    }
    // Index 0 gives COM1 and 7 gives COM8; from 8 on, the typed text decides.
    if (index < ListedPorts) {
        *devicePath = ListedPortDevice(index + 1);
        *traceLine = Format("Local port: COM%d\n", index + 1);
        return true;
    }
    long number = 0;
    if (ParseDecimalInteger(otherPortText, &number)) {
        *devicePath = NumberedPortDevice(number);
        *traceLine = Format("Local port: COM%u\n", static_cast<unsigned>(number));
        return true;
    }
    // "COMn" as the command line takes it (any letter case, any n): the port number n.
    const long comNumber = ComPortNumber(otherPortText);
    if (comNumber >= 1) {
        *devicePath = NumberedPortDevice(comNumber);
        *traceLine = Format("Local port: COM%u\n", static_cast<unsigned>(comNumber));
        return true;
    }
    if (IsDevicePath(otherPortText)) {
        *devicePath = otherPortText;
        *traceLine = Format("Local port: %s\n", otherPortText.c_str());
        return true;
    }
    return false;
}

}  // namespace ondravel

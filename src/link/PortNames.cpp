#include "link/PortNames.h"

#include "app/Format.h"
#include "app/PortText.h"

namespace {

constexpr int ListedPorts = 8;  // COM1 .. COM8 in the port list
const char* const PortDevicePrefix = "/dev/ttyS";

}  // namespace

bool ResolveSerialPort(int index, const std::string& otherPortText, std::string* devicePath,
                       std::string* traceLine) {
    if (index < 0) {
        devicePath->clear();
        *traceLine = "Local port: \n";
        return true;
    }
    if (index < ListedPorts) {
        *devicePath = PortDevicePrefix + std::to_string(index);
        *traceLine = Format("Local port: COM%d\n", index + 1);
        return true;
    }
    long number = 0;
    if (ParseDecimalInteger(otherPortText, &number)) {
        // COMn is the n-th port; there is no port before the first, so nothing is opened then.
        *devicePath = number >= 1 ? PortDevicePrefix + std::to_string(number - 1) : std::string();
        *traceLine = Format("Local port: COM%u\n", static_cast<unsigned>(number));
        return true;
    }
    if (!otherPortText.empty() && otherPortText[0] == '/') {
        *devicePath = otherPortText;
        *traceLine = Format("Local port: %s\n", otherPortText.c_str());
        return true;
    }
    return false;
}

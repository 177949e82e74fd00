// Serial ports on POSIX: the n-th port is /dev/ttyS(n-1).

#include "link/PortNames.h"

namespace {

// Makes and recognises device paths by their text alone; whether the device exists is not looked
// at here.
const char* const PortDevicePrefix = "/dev/ttyS";

}  // namespace

std::string ListedPortDevice(int number) {
    return PortDevicePrefix + std::to_string(number - 1);
}

std::string NumberedPortDevice(long number) {
    // Number 1 gives /dev/ttyS0; 0 would give /dev/ttyS-1, so it yields an empty path instead.
    return number >= 1 ? PortDevicePrefix + std::to_string(number - 1) : std::string();
}

bool IsDevicePath(const std::string& text) {
    return !text.empty() && text[0] == '/';
}

// Serial ports on POSIX: the n-th port is /dev/ttyS(n-1).

#include "base/PortNames.h"

namespace ondravel {

namespace {

const char* const PortDevicePrefix = "/dev/ttyS";

}  // namespace

std::string ListedPortDevice(int number) {
    return PortDevicePrefix + std::to_string(number - 1);
}

std::string NumberedPortDevice(long number) {
    return number >= 1 ? PortDevicePrefix + std::to_string(number - 1) : std::string();
}

bool IsDevicePath(const std::string& text) {
    return !text.empty() && text[0] == '/';
}

const char* SerialDeviceUsage() {
    return "COMn or a port number n (/dev/ttyS<n-1>: COM1 is\n"
           "                         /dev/ttyS0), or a device path such as /dev/ttyUSB0\n";
}

}  // namespace ondravel

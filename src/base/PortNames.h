#pragma once
// This system's serial devices by number and by path (provided by PortNames_<platform>.cpp): what a
// serial LinkTarget (LinkTarget.h) opens.

#include <string>

namespace ondravel {

// The device of the port list's COMn, n = 1..8: /dev/ttyS(n-1) on POSIX, "COMn" on Windows.
std::string ListedPortDevice(int number);
// The device of port number n typed as "OTHER PORT...": /dev/ttyS(n-1) on POSIX (empty for 0, before
// the first port: nothing is opened), "\\.\COMn" on Windows, which reaches every port number.
std::string NumberedPortDevice(long number);
// True when a typed text names a device as it stands: a path beginning with "/" on POSIX, a device
// name beginning with "\\" (as in \\.\COM12) on Windows.
bool IsDevicePath(const std::string& text);
// The text of the command line's help after "--serial DEVICE", naming this system's devices: lines
// ending with a line feed, the second and later indented to the help's column.
const char* SerialDeviceUsage();

}  // namespace ondravel

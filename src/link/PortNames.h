#pragma once
// Which device a serial port choice means on this system: "COM1".."COM8" and "OTHER PORT..." number n
// (typed as n or COMn), or a device path typed as it stands.

#include <string>

namespace ondravel {

// Device path and trace line ("Local port: %s\n" or "Local port: COM%u\n") for the port list's
// selection `index` (0..7 COMn, 8 or more: `otherPortText`, -1 nothing selected: empty path).
// The other-port text may be a decimal number n, "COMn" (any letter case, as the command line takes
// it) or a device path. False when it is none of these: the caller reports the conversion error and
// nothing is opened.
bool ResolveSerialPort(int index, const std::string& otherPortText, std::string* devicePath,
                       std::string* traceLine);

// --- provided by PortNames_<platform>.cpp ---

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

#pragma once
// Which device a serial port choice means on this system: "COM1".."COM8" are /dev/ttyS0../dev/ttyS7,
// "OTHER PORT..." number n is /dev/ttyS(n-1), and a text beginning with "/" is a device path as it stands.

#include <string>

// Device path and trace line ("Local port: %s\n" or "Local port: COM%u\n") for the port list's
// selection `index` (0..7 COMn, 8 or more: `otherPortText`, -1 nothing selected: empty path).
// False when the other-port text is neither a decimal number nor a path: the caller reports the
// conversion error and nothing is opened.
bool ResolveSerialPort(int index, const std::string& otherPortText, std::string* devicePath,
                       std::string* traceLine);

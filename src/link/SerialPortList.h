#pragma once
// The serial devices present on this machine, for the command line's --list-ports and the completions
// of the window program's other-port field.

#include <string>
#include <vector>

namespace ondravel {

struct SerialPortEntry {
    std::string Device;      // what opens the port: /dev/ttyUSB0, /dev/ttyS0, COM3
    std::string StableName;  // /dev/serial/by-id/... pointing to Device, empty when there is none
    std::string ComName;     // the window program's name for a /dev/ttyS port (COM1 for ttyS0), or empty
    bool MayOpen = true;     // the running user may open the device for reading and writing
};

// The listing's lines, one a device: "NAME -> DEVICE" for a stable name, "DEVICE (COMn)" for a
// built-in port, the device alone otherwise.
std::vector<std::string> SerialPortLines(const std::vector<SerialPortEntry>& ports);

// What a user types to choose each port: the device paths, the other-port field's completions. The
// long stable names are left out: the settings file keeps only 16 bytes of the field's text.
std::vector<std::string> SerialPortChoices(const std::vector<SerialPortEntry>& ports);

// True when some listed port is closed to the running user.
bool AnySerialPortClosed(const std::vector<SerialPortEntry>& ports);

// The complete --list-ports text: the lines, or a line saying there is none, and the dialout hint when
// a port is closed to the user.
std::string SerialPortListText(const std::vector<SerialPortEntry>& ports);

// --- provided by SerialPortList_<platform>.cpp ---

// The serial ports present, sorted by device. POSIX looks under $ONDRAVEL_DEVICE_ROOT when it is set
// (a folder holding dev/ and sys/, as tests build), else under /.
std::vector<SerialPortEntry> ListSerialPorts();

// What opens a listed path (a Device or a StableName): on POSIX the path under $ONDRAVEL_DEVICE_ROOT
// when that is set (a test's tree, whose devices lead to pseudo-terminals), else the path itself.
std::string SerialPortOpenPath(const std::string& listedPath);

}  // namespace ondravel

// Serial ports on Windows: every COMn the system has a device for, found by asking for the device
// behind each name (there is no cheaper list without the setup API).

#include <windows.h>

#include <string>

#include "base/TextUtf16_win32.h"
#include "link/SerialPortList.h"

namespace ondravel {

namespace {

constexpr int HighestPortNumber = 256;

}  // namespace

std::vector<SerialPortEntry> ListSerialPorts() {
    std::vector<SerialPortEntry> ports;
    wchar_t target[1024];
    for (int number = 1; number <= HighestPortNumber; ++number) {
        const std::string name = "COM" + std::to_string(number);
        if (QueryDosDeviceW(Wide(name).c_str(), target, 1024) != 0) {
            SerialPortEntry port;
            port.Device = name;
            ports.push_back(port);
        }
    }
    return ports;
}

std::string SerialPortOpenPath(const std::string& listedPath) {
    return listedPath;
}

}  // namespace ondravel

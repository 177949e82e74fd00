// Serial ports on Windows: the port list's names as they are, and the device namespace for a typed
// number, since plain "COMn" names only reach ports 1 to 9.

#include "base/Format.h"
#include "base/PortNames.h"

namespace ondravel {

std::string ListedPortDevice(int number) {
    return Format("COM%d", number);
}

std::string NumberedPortDevice(long number) {
    return Format("\\\\.\\COM%u", static_cast<unsigned>(number));
}

bool IsDevicePath(const std::string& text) {
    return text.rfind("\\\\", 0) == 0;
}

const char* SerialDeviceUsage() {
    return "COMn for any port number n (COM1, COM12), the port\n"
           "                         number n alone, or a device name such as \\\\.\\COM21\n";
}

}  // namespace ondravel

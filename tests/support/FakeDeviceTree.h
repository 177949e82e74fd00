#pragma once
// A folder laid out like the root of a Linux machine for the serial port listing: device nodes under
// dev/ (plain files), the UART type of built-in ports under sys/class/tty/, and udev's stable names as
// relative links under dev/serial/by-id/. While it lives, ONDRAVEL_DEVICE_ROOT points the listing at it.

#include <string>

#include "support/TempDir.h"

namespace ondravel {

class FakeDeviceTree {
  public:
    FakeDeviceTree();
    ~FakeDeviceTree();
    FakeDeviceTree(const FakeDeviceTree&) = delete;
    FakeDeviceTree& operator=(const FakeDeviceTree&) = delete;

    const std::string& Root() const { return temp_.Path(); }

    // dev/NAME, as for ttyUSB0, ttyACM0 or tty0.
    void AddDevice(const std::string& name);
    // dev/ttySn with sys/class/tty/ttySn/type holding `uartType` (0: no UART behind it).
    void AddBuiltInPort(const std::string& name, int uartType);
    // dev/serial/by-id/NAME -> ../../TARGET, as udev makes them.
    void AddStableName(const std::string& name, const std::string& target);

  private:
    TempDir temp_;
};

}  // namespace ondravel

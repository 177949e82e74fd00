// Which device each serial port choice opens, and the "Local port" trace line it gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/LinkTarget.h"

namespace ondravel {

namespace {

TEST(SerialListTarget, MapsEveryChoiceToADeviceAndItsTraceLine) {
    struct Case {
        int index;
        std::string other;
        bool ok;
        std::string device;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, "", true, "/dev/ttyS0", "Local port: COM1\n"},
        {7, "12", true, "/dev/ttyS7", "Local port: COM8\n"},  // the other-port text matters only at 8
        {8, "12", true, "/dev/ttyS11", "Local port: COM12\n"},
        {9, "+3", true, "/dev/ttyS2", "Local port: COM3\n"},
        {8, "1", true, "/dev/ttyS0", "Local port: COM1\n"},
        {8, "0", true, "", "Local port: COM0\n"},  // no port before the first: nothing to open
        {8, "-2", true, "", "Local port: COM4294967294\n"},
        {8, "/dev/ttyUSB0", true, "/dev/ttyUSB0", "Local port: /dev/ttyUSB0\n"},
        {-1, "5", true, "", "Local port: \n"},
        {8, "", false, "", ""},
        {8, "COM3", true, "/dev/ttyS2", "Local port: COM3\n"},  // as the command line takes it
        {8, "com12", true, "/dev/ttyS11", "Local port: COM12\n"},
        {8, "Com007", true, "/dev/ttyS6", "Local port: COM7\n"},
        {8, "COM0", false, "", ""},  // no port 0 by that name
        {8, "COM", false, "", ""},
        {8, "COM3 ", false, "", ""},
        {8, "COM-3", false, "", ""},
        {8, "CON3", false, "", ""},
        {8, "3 ", false, "", ""},
        {8, "dev/ttyUSB0", false, "", ""},
        {8, "99999999999", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " [" + c.other + "]");
        std::string device = "unchanged";
        std::string line = "unchanged";
        const LinkTarget target = SerialListTarget(c.index, c.other);
        EXPECT_EQ(target.Name != SerialName::Unreadable, c.ok);
        if (c.ok) {
            EXPECT_EQ(SerialDevicePath(target), c.device);
            EXPECT_EQ(SerialPortLine(target), c.line);
        }
    }
}

}  // namespace

}  // namespace ondravel

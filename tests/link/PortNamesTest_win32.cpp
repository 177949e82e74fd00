// Which Windows device each serial port choice opens, and the "Local port" trace line it gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/LinkTarget.h"

namespace ondravel {

namespace {

TEST(SerialListTarget, MapsEveryChoiceToAWindowsDeviceAndItsTraceLine) {
    struct Case {
        int index;
        std::string other;
        bool ok;
        std::string device;
        std::string line;
    };
    const std::vector<Case> cases = {
        {0, "", true, "COM1", "Local port: COM1\n"},
        {7, "12", true, "COM8", "Local port: COM8\n"},  // the other-port text matters only at 8
        {8, "12", true, "\\\\.\\COM12", "Local port: COM12\n"},
        {9, "+3", true, "\\\\.\\COM3", "Local port: COM3\n"},
        {8, "0", true, "\\\\.\\COM0", "Local port: COM0\n"},  // no such port: the open fails
        {8, "-2", true, "\\\\.\\COM4294967294", "Local port: COM4294967294\n"},
        {8, "\\\\.\\COM21", true, "\\\\.\\COM21", "Local port: \\\\.\\COM21\n"},
        {-1, "5", true, "", "Local port: \n"},
        {8, "", false, "", ""},
        {8, "COM3", true, "\\\\.\\COM3", "Local port: COM3\n"},  // as the command line takes it
        {8, "COM12", true, "\\\\.\\COM12", "Local port: COM12\n"},
        {8, "com256", true, "\\\\.\\COM256", "Local port: COM256\n"},
        {8, "\\\\.\\com21", true, "\\\\.\\com21", "Local port: \\\\.\\com21\n"},
        {8, "COM0", false, "", ""},  // no port 0 by that name
        {8, "COM", false, "", ""},
        {8, "COM12 ", false, "", ""},
        {8, "COM1x", false, "", ""},
        {8, "/dev/ttyS0", false, "", ""},
        {8, "\\COM3", false, "", ""},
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

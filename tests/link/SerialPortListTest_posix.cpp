// The serial port listing: which nodes of a device tree count as ports, and how the listing and the
// completions read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/SerialPortList.h"
#include "support/FakeDeviceTree.h"

namespace ondravel {

namespace {

const char* const FtdiName = "usb-FTDI_FT232R_USB_UART_A10K3X2Q-if00-port0";

TEST(ListSerialPorts, FindsAdaptersAndTheBuiltInPortsThatHaveAUart) {
    FakeDeviceTree tree;
    tree.AddDevice("ttyUSB1");
    tree.AddDevice("ttyUSB0");
    tree.AddDevice("ttyACM0");
    tree.AddBuiltInPort("ttyS0", 4);   // a 16550A
    tree.AddBuiltInPort("ttyS1", 0);   // a node without a UART behind it
    tree.AddBuiltInPort("ttyS12", 4);  // beyond COM8: still named by its number
    tree.AddDevice("ttyS3");           // no sysfs entry: nothing says there is a UART
    tree.AddDevice("tty0");            // consoles and others are no serial ports
    tree.AddDevice("ttySX");
    tree.AddDevice("ttyprintk");
    tree.AddStableName(FtdiName, "ttyUSB0");
    tree.AddStableName("usb-gone-if00", "ttyUSB7");  // a link left behind by an unplugged adapter

    const std::vector<SerialPortEntry> ports = ListSerialPorts();
    std::vector<std::string> seen;
    for (const SerialPortEntry& port : ports) {
        seen.push_back(port.Device + "|" + port.StableName + "|" + port.ComName);
        EXPECT_TRUE(port.MayOpen) << port.Device;
    }
    const std::vector<std::string> expected = {
        "/dev/ttyACM0||",     "/dev/ttyS0||COM1",
        "/dev/ttyS12||COM13", "/dev/ttyUSB0|/dev/serial/by-id/" + std::string(FtdiName) + "|",
        "/dev/ttyUSB1||",
    };
    EXPECT_EQ(seen, expected);
}

TEST(ListSerialPorts, AnEmptyOrMissingTreeHasNoPorts) {
    FakeDeviceTree tree;
    tree.AddDevice("tty0");
    EXPECT_TRUE(ListSerialPorts().empty());
    EXPECT_EQ(SerialPortListText(ListSerialPorts()), "No serial ports found.\n");
}

TEST(SerialPortListText, OneLineAPortAndTheGroupHintWhenAPortIsClosed) {
    const std::string stable = "/dev/serial/by-id/usb-Prolific-if00-port0";
    struct Case {
        std::vector<SerialPortEntry> ports;
        std::string text;
    };
    const Case cases[] = {
        {{{"/dev/ttyS0", "", "COM1", true},
          {"/dev/ttyUSB0", stable, "", true},
          {"/dev/ttyACM0", "", "", true}},
         "/dev/ttyS0 (COM1)\n" + stable + " -> /dev/ttyUSB0\n/dev/ttyACM0\n"},
        {{{"/dev/ttyUSB0", "", "", false}},
         "/dev/ttyUSB0\nSome of these ports may not be opened by this user: serial ports belong to the "
         "group dialout (sudo usermod -aG dialout $USER, then log in again).\n"},
        {{}, "No serial ports found.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPortListText(c.ports), c.text);
    }
}

TEST(SerialPortChoices, AreTheDevicesWhoseNamesFitTheSettings) {
    const std::vector<SerialPortEntry> ports = {
        {"/dev/ttyS0", "", "COM1", true},
        {"/dev/ttyUSB0", "/dev/serial/by-id/usb-a", "", true},
    };
    const std::vector<std::string> expected = {"/dev/ttyS0", "/dev/ttyUSB0"};
    EXPECT_EQ(SerialPortChoices(ports), expected);
}

}  // namespace

}  // namespace ondravel

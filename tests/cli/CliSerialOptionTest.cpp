// Which port choice --serial makes: COM1..COM8 are the port list's entries, COMn for any other n the
// port number n (the Windows device namespace reaches every port), anything else the typed text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace ondravel {

namespace {

TEST(CliSerialOption, ComNamesReachEveryPortNumber) {
    struct Case {
        std::string device;
        int index;
        std::string other;
    };
    const Case cases[] = {
        {"COM1", 0, ""},
        {"COM8", 7, ""},
        {"com3", 2, ""},
        {"COM9", 8, "9"},
        {"COM12", 8, "12"},
        {"Com255", 8, "255"},
        {"COM012", 8, "12"},
        {"COM0", 8, "COM0"},
        {"COM", 8, "COM"},
        {"COM1x", 8, "COM1x"},
        {"COM-3", 8, "COM-3"},
        {"COM 3", 8, "COM 3"},
        {"12", 8, "12"},
        {"/dev/ttyUSB0", 8, "/dev/ttyUSB0"},
        {"\\\\.\\COM21", 8, "\\\\.\\COM21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        std::vector<std::string> words = {"ondravel-cli", "--serial", c.device, "--kazur"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        CliOptions options;
        std::string error;
        ASSERT_EQ(ParseCliOptions(static_cast<int>(argv.size()), argv.data(), &options, &error),
                  CliCommand::Download)
            << error;
        // The target is the dialog's with that selection and text: the same port, named the same way.
        const LinkTarget dialog = SerialListTarget(c.index, c.other);
        EXPECT_EQ(options.Link.Way, LinkWay::Serial);
        EXPECT_EQ(options.Link.Name, dialog.Name);
        EXPECT_EQ(options.Link.Number, dialog.Number);
        EXPECT_EQ(SerialDevicePath(options.Link), SerialDevicePath(dialog));
        EXPECT_EQ(SerialPortLine(options.Link), SerialPortLine(dialog));
    }
}

}  // namespace

}  // namespace ondravel

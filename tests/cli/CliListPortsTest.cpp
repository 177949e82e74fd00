// --list-ports: the real program lists the ports of a device tree and ends without touching a port,
// the lock or the data folder.

#include "CliTestFixture.h"
#include "support/FakeDeviceTree.h"

namespace ondravel {

namespace {

TEST_F(CliTest, ListPortsPrintsTheDevicesOfTheTreeOrSaysThereIsNone) {
    FakeDeviceTree tree;
    CliInvocation invocation = Invocation({"--list-ports"});
    invocation.env.push_back({"ONDRAVEL_DEVICE_ROOT", tree.Root()});

    CliResult result = RunCli(invocation);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "No serial ports found.\n");

    tree.AddBuiltInPort("ttyS1", 4);
    tree.AddDevice("ttyACM0");
    tree.AddStableName("usb-Arduino_Uno-if00", "ttyACM0");
    result = RunCli(invocation);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "/dev/serial/by-id/usb-Arduino_Uno-if00 -> /dev/ttyACM0\n/dev/ttyS1 (COM2)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(FileExists(Common() + "/Tavimo/debugdown.log"));
}

}  // namespace

}  // namespace ondravel

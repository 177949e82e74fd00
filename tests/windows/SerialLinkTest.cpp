// The serial link on Windows without a port behind it: the failures are traced with the system's
// error codes and leave nothing open. (Exchanges with a simulated UPS: scripts/test-windows.)

#include <gtest/gtest.h>

#include <string>

#include "link/SerialPortParameter.h"
#include "support/TraceCapture.h"

namespace {

TEST(SerialLinkWindows, PortThatIsNotThereOpensNothing) {
    TraceCapture trace;
    SerialPortParameter link;
    link.PortName = "\\\\.\\COM199";
    EXPECT_FALSE(link.Open(1));
    EXPECT_EQ(link.PortHandle, -1);
    EXPECT_EQ(link.IoEvent, -1);
    EXPECT_NE(trace.Console().find("Serial Error Open \\\\.\\COM199: "), std::string::npos)
        << ShowLineEnds(trace.Console());
    EXPECT_TRUE(link.Close());
    EXPECT_TRUE(link.Close());

    link.PortName.clear();
    EXPECT_FALSE(link.Open(0));
}

TEST(SerialLinkWindows, ClosedLinkRefusesEveryTransferWithInvalidHandle) {
    TraceCapture trace;
    SerialPortParameter link;
    uint8_t buffer[140] = {};
    int count = 7;
    EXPECT_FALSE(link.FreeBuffer());
    EXPECT_FALSE(link.WriteBuffer(buffer, 12));
    EXPECT_FALSE(link.ReadBuffer(buffer, &count, 12, 12, 1));
    EXPECT_EQ(count, 7);
    const std::string console = trace.Console();
    for (const char* line :
         {"Serial Error: Free Buffer 6", "Serial Error WriteFile: 6", "Serial Error ReadFile: 6"}) {
        EXPECT_NE(console.find(line), std::string::npos) << line << " in " << ShowLineEnds(console);
    }
}

}  // namespace

// The serial link on Windows without a port behind it: the failures are traced with the system's
// error codes and leave nothing open. (Exchanges with a simulated UPS: scripts/test-windows.)

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "link/SerialPortParameter.h"
#include "link/SystemEnvironment.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

TEST(SerialLinkWindows, PortThatIsNotThereOpensNothing) {
    TraceCapture trace;
    SystemLinkEnvironment machine;
    SerialPortParameter link{ProcessTrace(), machine};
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
    SystemLinkEnvironment machine;
    SerialPortParameter link{ProcessTrace(), machine};
    uint8_t buffer[140] = {};
    int count = 7;
    EXPECT_FALSE(link.FreeBuffer());
    EXPECT_FALSE(link.WriteBuffer(buffer, 12));
    EXPECT_FALSE(link.ReadBuffer(buffer, &count, 12, 12, CheckKind::Kazur));
    EXPECT_EQ(count, 7);
    const std::string console = trace.Console();
    for (const char* line :
         {"Serial Error: Free Buffer 6", "Serial Error WriteFile: 6", "Serial Error ReadFile: 6"}) {
        EXPECT_NE(console.find(line), std::string::npos) << line << " in " << ShowLineEnds(console);
    }
}

// The line settings an open leaves on a real port, whatever the port had before: every field the link
// sets, as the driver reports it back. The port is named by ONDRAVEL_TEST_PORT (scripts/test-windows
// names a Wine port whose terminal was left with XON/XOFF and carriage return translation on).
TEST(SerialLinkWindows, OpenSetsEveryLineSettingWhateverThePortHad) {
    const char* port = std::getenv("ONDRAVEL_TEST_PORT");
    if (port == nullptr || *port == '\0') {
        GTEST_SKIP() << "no port named by ONDRAVEL_TEST_PORT";
    }
    TraceCapture trace;
    SystemLinkEnvironment machine;
    SerialPortParameter link{ProcessTrace(), machine};
    link.PortName = port;
    ASSERT_TRUE(link.Open(1)) << ShowLineEnds(trace.Console());
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    ASSERT_TRUE(GetCommState(reinterpret_cast<HANDLE>(link.PortHandle), &dcb));
    link.Close();
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_FALSE(dcb.fParity);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_FALSE(dcb.fDsrSensitivity);
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
    EXPECT_FALSE(dcb.fNull);
    EXPECT_FALSE(dcb.fErrorChar);
    EXPECT_FALSE(dcb.fAbortOnError);
    EXPECT_NE(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    EXPECT_NE(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));
}

}  // namespace

}  // namespace ondravel

// Downloads that end before anything is sent: unusable choices and links that cannot be opened.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "base/Trace.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

// A loopback port with nothing listening: bound, then released.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so bind has the system choose a free one, which getsockname then
    // reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

TEST(VorneRefusal, EndsBeforeAnyExchange) {
    TempDir dir;
    const std::string name = dir.File("(QTV)_240101_12h00m00");
    const std::string longName = dir.File(std::string(200, 'n') + "_240101_12h00m00");
    const struct {
        const char* what;
        bool network;
        std::string port;  // other-port text or TCP port text
        std::string address;
        std::string baseName;
        DownloadOutcome outcome;
        std::vector<std::string> boxes;
    } cases[] = {
        {"port text not a number",
         false,
         "COM3x",
         "",
         name,
         DownloadOutcome::BadInput,
         {"'COM3x' is not a valid integer value"}},
        {"no such serial device",
         false,
         dir.File("ttyNone"),
         "",
         name,
         DownloadOutcome::LinkNotOpened,
         {"Cannot open serial port"}},
        {"serial base name too long",
         false,
         dir.File("ttyNone"),
         "",
         longName,
         DownloadOutcome::BadInput,
         {"File name too long: " + longName}},
        {"TCP port not a number",
         true,
         "34000a",
         "127.0.0.1",
         name,
         DownloadOutcome::BadInput,
         {"'34000a' is not a valid integer value"}},
        {"address too long",
         true,
         "34000",
         "127.000.000.001.0001",
         name,
         DownloadOutcome::BadInput,
         {"Address too long (at most 19 characters): 127.000.000.001.0001"}},
        {"nothing listening",
         true,
         std::to_string(ClosedPort()),
         "127.0.0.1",
         name,
         DownloadOutcome::LinkNotOpened,
         {}},
        {"network base name too long",
         true,
         "34000",
         "127.0.0.1",
         longName,
         DownloadOutcome::BadInput,
         {"File name too long: " + longName}},
    };
    for (const auto& c : cases) {
        Trace trace(std::string(), false);
        SystemEnvironment machine;
        auto context = std::make_unique<DownloadContext>(trace, machine);
        RecordingUi ui;
        if (c.network) {
            context->Link.PortText = c.port;
            context->Link.Host = c.address;
        } else {
            context->Link = SerialListTarget(8, c.port);
        }
        char baseName[BaseNameSize] = {};
        std::snprintf(baseName, sizeof(baseName), "%s", c.baseName.c_str());
        const DownloadOutcome outcome = c.network ? DownloadVorneNetwork(*context, ui, baseName)
                                                  : DownloadVorneSerial(*context, ui, baseName);
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_EQ(ui.MessageTexts(), c.boxes) << c.what;
        EXPECT_TRUE(ui.progress.empty()) << c.what;
    }
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

}  // namespace ondravel

// The KAZUR download over the network link against the simulated UPS behind its network adapter: in
// memory on the virtual clock, and over real loopback TCP for one whole download (an answer in two
// segments among it) and for an adapter that cannot be reached.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "download/DownloadUi.h"
#include "download/LinkTarget.h"
#include "kazur/KazurWriters.h"
#include "support/KazurFixture.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

using Names = std::vector<std::string>;

const char* const AllRecords = "All records donwloaded!";
const char* const NetworkError = "Error in Network connection";

std::string Tail(const std::string& file) {
    return file.substr(std::min(file.find("\r\n"), file.size()));
}

// A loopback port on which nothing listens.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST(KazurNetworkDownload, BlockUpsWithSplitBlockAndRestartedDataBar) {
    KazurFixture f(false);
    f.link = SimLink::Real;  // the whole download over the system's sockets
    f.config.eventBlocks = 3;
    f.config.dataBlocks = 130;
    f.Choices().Config = false;
    // Requests: GI, HR0, then the first event block, which the adapter delivers in two segments.
    f.faults = {{3, FaultKind::Split, 70}};
    ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.Path(".khe")), f.BlockFile(false, 3));
    EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, 130));
    EXPECT_EQ(f.RequestNames(), (Names{"GI", "HR0", "HR1", "HR2x3", "HR3", "HR4x130"}));
    // Over the network the closing box comes with or without the configuration.
    EXPECT_EQ(f.ui.MessageTexts(), Names{AllRecords});
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Information);

    // Each restarted bar is stepped at once with its new text.
    const std::string step = "Please wait ...  data records downloading step ";
    Names expected(64, step + "1");
    expected.push_back("reset " + step + "2");
    expected.insert(expected.end(), 64, step + "2");
    expected.push_back("reset " + step + "3");
    expected.insert(expected.end(), 4, step + "3");
    EXPECT_EQ(f.StepTexts(1), expected);
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(KazurNetworkDownload, MemoryUpsWithoutVersionsGivesItsThreeFiles) {
    KazurFixture f(true);
    f.config.reportsVersion = false;
    ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.Path(".vhe")), f.EventRingFile());
    EXPECT_EQ(ReadFile(f.Path(".vhd")), f.DataRingFile());
    const std::string vcd = ReadFile(f.Path(".vcd"));
    EXPECT_TRUE(KazurFixture::HasDateLine(vcd));
    EXPECT_EQ(Tail(vcd), f.ConfigFileAfterDate());
    EXPECT_NE(vcd.find("Firmware version DSP: not availab.\r\n"), std::string::npos);
    EXPECT_EQ(vcd.substr(vcd.size() - 16), "Fpga version: \r\n");
    EXPECT_EQ(f.RequestNames(), (Names{"GI", "GWx2162", "GE", "GMx256", "GWx7", "GN"}));
    EXPECT_EQ(f.ui.MessageTexts(), Names{AllRecords});
}

TEST(KazurNetworkDownload, FullRingsAreWrittenWhole) {
    KazurFixture f(true);
    f.config.eventStart = 0;
    f.config.eventEnd = EventRecords;
    f.config.dataStart = 0;
    f.config.dataEnd = DataRecords;
    f.Choices().Config = false;
    ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Completed);

    const std::string events = ReadFile(f.Path(".vhe"));
    const std::string data = ReadFile(f.Path(".vhd"));
    EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), EventRecords / 16);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), DataRecords);
    EXPECT_EQ(events, f.EventRingFile());
    EXPECT_EQ(data, f.DataRingFile());
    EXPECT_EQ(f.ui.MessageTexts(), Names{AllRecords});
}

TEST(KazurNetworkDownload, FailuresShowTheirBoxAndKeepWhatWasFinished) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::function<void(LinkTarget&)> adjust;
        Names boxes;
        DownloadOutcome outcome;
        Names files;
        int requests;
        SimLink link = SimLink::InMemory;  // real: the system's sockets are what the case is about
    };
    const std::string longAddress = "127.000.000.001.0001";
    const std::vector<Case> cases = {
        // Requests: GI, HR0, HR1, 3 x HR2 (events), HR3, HR4 (second data block).
        {"connection closed in the data",
         {{8, FaultKind::Disconnect}},
         nullptr,
         {NetworkError},
         DownloadOutcome::Failed,
         {".khd", ".khe"},
         8},
        // A refused identification is 12 bytes long: it identifies nothing.
        {"short identification",
         {{1, FaultKind::Nak}},
         nullptr,
         {NetworkError},
         DownloadOutcome::Failed,
         {},
         1},
        // The caller tells the user; the procedure shows nothing.
        {"adapter not reachable",
         {},
         [](LinkTarget& l) { l.PortText = std::to_string(ClosedPort()); },
         {},
         DownloadOutcome::LinkNotOpened,
         {},
         0,
         SimLink::Real},
        {"port that is not a number",
         {},
         [](LinkTarget& l) { l.PortText = "34000x"; },
         {InvalidIntegerText("34000x")},
         DownloadOutcome::BadInput,
         {},
         0},
        {"address too long",
         {},
         [&](LinkTarget& l) { l.Host = longAddress; },
         {"Address too long (at most 19 characters): " + longAddress},
         DownloadOutcome::BadInput,
         {},
         0},
        // The system's conversion would take 010 as octal 8: another adapter than the one written.
        {"address part with a leading zero",
         {},
         [](LinkTarget& l) { l.Host = "127.0.0.010"; },
         {"Address 127.0.0.010: a part begins with 0 (write 127.0.0.10; a leading zero would be read as "
          "octal)"},
         DownloadOutcome::BadInput,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KazurFixture f(false);
        f.link = c.link;
        f.faults = c.faults;
        f.adjustLink = c.adjust;
        EXPECT_EQ(f.RunNetwork(), c.outcome);
        EXPECT_EQ(f.ui.MessageTexts(), c.boxes);
        EXPECT_EQ(f.ui.OpenWindows(), 0);
        EXPECT_EQ(static_cast<int>(f.requests.size()), c.requests);
        Names files;
        for (const auto& name : f.Files()) {
            files.push_back(name.substr(name.rfind('.')));
        }
        EXPECT_EQ(files, c.files);
        if (!c.files.empty()) {
            EXPECT_EQ(ReadFile(f.Path(".khe")), f.BlockFile(false, f.config.eventBlocks));
            EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, 1));
        }
    }
}

TEST(KazurNetworkDownload, TracesEveryConfigurationRequest) {
    TraceCapture trace;
    KazurFixture f(true);
    f.Choices().Event = false;
    f.Choices().Data = false;
    ASSERT_EQ(f.RunNetwork(), DownloadOutcome::Completed);
    trace.Stop();
    const std::string console = trace.Console();
    // 256 GM, 7 GW and, on this link, the GN request.
    size_t count = 0;
    for (size_t at = console.find("\n Prepared message: "); at != std::string::npos;
         at = console.find("\n Prepared message: ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 264u);
    EXPECT_NE(console.find("\n Prepared message: \x02"
                           "01GN00:<:7\x03"),
              std::string::npos);
}

}  // namespace

}  // namespace ondravel

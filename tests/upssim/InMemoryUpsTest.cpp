// The simulated UPS in memory (InMemoryUps) against the real download code: each download runs once
// over the simulator's pseudo-terminal or loopback TCP and once in memory on the virtual clock, and
// both must leave the same files, the same trace (but for its time stamps) and the same requests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadProcedures.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "upssim/core/InMemoryUps.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

using std::chrono::milliseconds;

// Where a download reaches its UPS: the port path and adapter port of the real simulator's run, used
// again by the run in memory so that the trace lines naming them agree.
struct Address {
    std::string devicePath;
    int tcpPort = 0;
};

// What a download left behind, with what differs from run to run taken out.
struct Outcome {
    DownloadOutcome result = DownloadOutcome::Failed;
    std::string trace;                         // time stamps and the folder replaced
    std::map<std::string, std::string> files;  // name -> contents, configuration date lines replaced
    std::vector<std::string> messages;
    std::vector<Bytes> requests;
    milliseconds virtualTime{0};  // in memory only
    milliseconds wallTime{0};     // in memory only, shown but not judged
};

struct Row {
    const char* personality;
    bool network;
    std::vector<Fault> faults;
    int timeOutMs = 0;    // a time-out the download waits out: the least simulated time it takes
    bool paced = false;   // serial: answers at the line's wire time
    int networkBaud = 0;  // network: answers at this line's wire time
};

std::string Without(const std::string& text, const char* pattern, const char* replacement) {
    return std::regex_replace(text, std::regex(pattern), replacement);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

DownloadOutcome Download(const std::string& personality, bool network, DownloadContext& context,
                         DownloadUi& ui, const std::string& folder) {
    const bool kazur = personality != "vorne";
    char name[BaseNameSize] = {};
    std::snprintf(name, sizeof(name), "%s%s", folder.c_str(),
                  kazur ? "/(SN)_240705_14h03m09" : "/(QTV)_240101_12h00m00");
    if (kazur) {
        return network ? DownloadKazurNetwork(context, ui, name) : DownloadKazurSerial(context, ui, name);
    }
    return network ? DownloadVorneNetwork(context, ui, name) : DownloadVorneSerial(context, ui, name);
}

// One download into a fresh folder, on `environment` (the machine's own: the system's port and sockets).
Outcome RunDownload(const SimOptions& options, bool network, const Address& address,
                    DownloadEnvironment& environment, const CancelFlag* cancel = nullptr) {
    TempDir folder;
    TempDir traceFolder;
    const std::string tracePath = traceFolder.File("trace.log");
    auto trace = std::make_unique<Trace>(tracePath, true);
    auto context = std::make_unique<DownloadContext>(*trace, environment);
    context->Cancel = cancel;
    context->ReceiveLimitMs = 3000;
    context->SerialBlockPauseMs = 10;
    if (network) {
        context->Link.Host = "127.0.0.1";
        context->Link.PortText = std::to_string(address.tcpPort);
    } else {
        context->Link = SerialListTarget(8, address.devicePath);
    }
    RecordingUi ui;
    Outcome outcome;
    outcome.result = Download(options.personality, network, *context, ui, folder.Path());
    trace.reset();
    outcome.trace = Replaced(Without(ReadFile(tracePath), R"( \d\d\\\d\d \d\d:\d\d:\d\d  )", " <stamp>  "),
                             folder.Path(), "<folder>");
    for (const std::string& name : ListFolder(folder.Path())) {
        outcome.files[name] =
            Without(ReadFile(folder.File(name)), R"(Date: \d\d-\d\d-\d{4} \d\d:\d\d:\d\d)", "Date: <date>");
    }
    outcome.messages = ui.MessageTexts();
    return outcome;
}

Outcome RunInMemory(const SimOptions& options, bool network, const Address& address) {
    InMemoryUps ups(options);
    EXPECT_TRUE(ups.Valid());
    const auto started = std::chrono::steady_clock::now();
    Outcome outcome = RunDownload(options, network, address, ups.Environment());
    outcome.wallTime = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
    outcome.requests = ups.Requests();
    outcome.virtualTime = std::chrono::duration_cast<milliseconds>(ups.Elapsed());
    return outcome;
}

std::string Name(const Row& row) {
    std::string name = std::string(row.personality) + (row.network ? " over the network" : " over serial");
    for (const Fault& fault : row.faults) {
        name += ", fault at request " + std::to_string(fault.request);
    }
    if (row.paced || row.networkBaud > 0) {
        name += ", paced";
    }
    return name;
}

const Row Rows[] = {
    {"kazur-block", false, {}},
    {"kazur-block", true, {}},
    {"kazur-memory", false, {}},
    {"kazur-memory", true, {}},
    {"vorne", false, {}},
    {"vorne", true, {}},
    // A silent UPS: the serial read is abandoned at its transfer limit, the network's at its receive
    // limit, in simulated time.
    {"kazur-block", false, {Fault{4, FaultKind::Silence, -1}}, 3000},
    {"kazur-memory", true, {Fault{4, FaultKind::Silence, -1}}, 3000},
    {"vorne", true, {Fault{3, FaultKind::Split, -1}}},
    {"kazur-block", true, {Fault{5, FaultKind::Disconnect, -1}}},
    {"vorne", false, {Fault{3, FaultKind::Split, -1}}, 0, true},
    {"vorne", true, {}, 0, false, 9600},
};

// The files a completed download of `personality` leaves: one of each kind, by extension.
std::vector<std::string> CompletedKinds(const std::string& personality) {
    if (personality == "vorne") {
        return {".his", ".ram"};
    }
    if (personality == "kazur-memory") {
        return {".vcd", ".vhd", ".vhe"};
    }
    return {".kcf", ".khd", ".khe"};
}

// A fault-free row's download, on either side, must have ended well: the two sides agreeing is worth
// nothing if both failed the same way.
void CheckCompleted(const Outcome& outcome, const std::string& personality, const char* side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(outcome.result, DownloadOutcome::Completed);
    ASSERT_FALSE(outcome.messages.empty());
    EXPECT_EQ(outcome.messages.back(), "All records donwloaded!");
    std::vector<std::string> kinds;
    for (const auto& file : outcome.files) {
        const size_t dot = file.first.rfind('.');
        kinds.push_back(dot == std::string::npos ? file.first : file.first.substr(dot));
        EXPECT_FALSE(file.second.empty()) << file.first;
    }
    EXPECT_EQ(kinds, CompletedKinds(personality));
}

// A row whose real download mostly waits: for a time-out, or for answers paced at the line's speed.
bool MostlyWaits(const Row& row) {
    return row.timeOutMs > 0 || row.paced || row.networkBaud > 0;
}

// One row: the in-memory download runs on a thread of its own while the real one runs: neither may
// disturb the other, as downloads of a fleet never do.
void CheckRow(const Row& row) {
    SCOPED_TRACE(Name(row));
    SimOptions options;
    options.personality = row.personality;
    options.kazur.memoryProtocol = options.personality == "kazur-memory";
    options.faults = row.faults;
    options.paced = row.paced;
    options.networkBaud = row.networkBaud;
    Simulator simulator(options);
    ASSERT_TRUE(row.network ? simulator.StartTcp() : simulator.StartPty());
    const Address address{simulator.DevicePath(), simulator.TcpPort()};
    Outcome simulated;
    std::thread beside([&] { simulated = RunInMemory(options, row.network, address); });
    SystemEnvironment machine;
    Outcome real = RunDownload(options, row.network, address, machine);
    beside.join();
    simulator.WaitUntilQuiet();
    simulator.Stop();
    real.requests = simulator.Requests();

    EXPECT_EQ(simulated.result, real.result);
    EXPECT_EQ(simulated.requests, real.requests);
    EXPECT_EQ(simulated.messages, real.messages);
    EXPECT_EQ(simulated.files, real.files);
    // Paced over loopback, the bytes of an answer come in as many receptions as the machine's
    // scheduling makes of them, each traced: the in-memory adapter gives one a byte.
    if (!(row.network && row.networkBaud > 0)) {
        EXPECT_EQ(simulated.trace, real.trace);
    }
    if (row.faults.empty()) {
        CheckCompleted(real, row.personality, "over the real link");
        CheckCompleted(simulated, row.personality, "in memory");
    }
    EXPECT_GE(simulated.virtualTime, milliseconds(row.timeOutMs));
    std::printf("%s: %d requests, %lld ms of simulated time in %lld ms\n", Name(row).c_str(),
                static_cast<int>(simulated.requests.size()),
                static_cast<long long>(simulated.virtualTime.count()),
                static_cast<long long>(simulated.wallTime.count()));
}

TEST(InMemoryUps, DownloadsAsOverTheRealLink) {
    // The rows that mostly wait run side by side, each with its own simulators; the busy ones after
    // them, one at a time, so that no paced real download competes with a busy one for the processor.
    std::vector<std::thread> waiting;
    for (const Row& row : Rows) {
        if (MostlyWaits(row)) {
            waiting.emplace_back([&row] { CheckRow(row); });
        }
    }
    for (std::thread& thread : waiting) {
        thread.join();
    }
    for (const Row& row : Rows) {
        if (!MostlyWaits(row)) {
            CheckRow(row);
        }
    }
}

// A cancel that comes while the UPS answers request N: the download sends nothing more and says why.
TEST(InMemoryUps, CancelFromThePeerStopsTheDownload) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "serial");
        SimOptions options;
        options.personality = "kazur-block";
        InMemoryUps ups(options);
        CancelFlag cancel;
        ups.OnRequest([&cancel](int number) {
            if (number == 5) {
                cancel.Request();
            }
        });
        const Address address{"/dev/ttyS7", 34000};
        const Outcome outcome = RunDownload(options, network, address, ups.Environment(), &cancel);
        EXPECT_NE(outcome.result, DownloadOutcome::Completed);
        EXPECT_EQ(ups.RequestCount(), 5);
        EXPECT_NE(outcome.trace.find(network ? "ERROR  : download interrupted"
                                             : "Serial Error ReadFile: download interrupted"),
                  std::string::npos);
    }
}

}  // namespace

}  // namespace ondravel

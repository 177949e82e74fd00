// The fault matrix of the KAZUR download: every fault the simulated UPS can make, at the first, a
// middle and the last request of each stage, over both links and for both kinds of UPS, with the UPS in
// memory on the virtual clock; and a few rows again over the real pseudo-terminal and loopback TCP. Each
// row is held against a clean run of the same UPS on the same link: what the user is told, how long it
// takes, and that the files of the kinds finished before the fault are the clean run's, byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FaultRows.h"
#include "support/KazurFixture.h"

namespace ondravel {

namespace {

enum Stage { Speed, Ident, Events, Data, Config, StageCount };
const char* const StageNames[] = {"speed", "ident", "events", "data", "config"};

const char* const AllRecords = "All records donwloaded!";
const char* const Caption = "Kazur history donwload";

// The stage a request belongs to, from its command and, for memory reads, its area.
Stage StageOf(const Bytes& request, bool configStarted) {
    const std::string name(request.begin() + 3, request.begin() + 5);
    if (name == "SB") {
        return Speed;  // also the closing request that sends the UPS back to 1200 baud
    }
    if (configStarted || name == "GE" || name == "GM" || name == "GN") {
        return Config;
    }
    if (name == "GI" || (name == "HR" && request[7] == '0')) {
        return Ident;
    }
    if (name == "HR") {
        return request[7] <= '2' ? Events : Data;
    }
    return request[8] == '1' ? Data : Events;  // GW: area "1" is the data memory
}

struct CleanRun {
    std::map<std::string, std::string> files;     // extension -> contents
    std::vector<std::vector<int>> stageRequests;  // request numbers (1-based) of each stage
    double seconds = 0;
};

const char* const Extensions[2][3] = {{".khe", ".khd", ".kcf"}, {".vhe", ".vhd", ".vcd"}};

void Configure(KazurFixture& f) {
    f.config.eventBlocks = 4;
    f.config.dataBlocks = 6;
}

CleanRun RunClean(bool memory, bool network, SimLink link) {
    KazurFixture f(memory);
    Configure(f);
    f.link = link;
    CleanRun clean;
    EXPECT_EQ(network ? f.RunNetwork() : f.RunSerial(), DownloadOutcome::Completed);
    clean.seconds = f.seconds;
    for (const char* extension : Extensions[memory]) {
        clean.files[extension] = ReadFile(f.Path(extension));
    }
    clean.stageRequests.resize(StageCount);
    bool config = false;
    for (size_t i = 0; i < f.requests.size(); ++i) {
        const Stage stage = StageOf(f.requests[i], config);
        config = config || stage == Config;
        // The closing speed request after the configuration is not a stage of its own.
        if (!(stage == Speed && config)) {
            clean.stageRequests[stage].push_back(static_cast<int>(i) + 1);
        }
    }
    return clean;
}

// Rows run at once: those in memory keep a core busy, the real ones mostly wait on their link.
constexpr int MatrixWorkers = 4;

// Whether the fault must end the download as failed. Over either link a missing answer fails, and so
// does any answer that is not one of the two lengths with its check (the adapter passes the UPS's
// bytes unchanged, so the network answer is held to the serial tests), except the identification
// answer, which is taken without a check.
bool MustFail(FaultKind kind, bool identAnswer) {
    switch (kind) {
        case FaultKind::Silence:
        case FaultKind::Disconnect:
        case FaultKind::WrongLength:
            return true;
        case FaultKind::CorruptCheck:
        case FaultKind::Garbage:
            return !identAnswer;
        default:
            return false;
    }
}

struct Row {
    SimLink link;
    bool memory;
    bool network;
    Stage stage;
    int request;
    FaultKind kind;
    const char* kindName;
};

void CheckRow(const Row& row, const CleanRun& clean) {
    KazurFixture f(row.memory);
    Configure(f);
    f.faults = {{row.request, row.kind, -1}};
    f.link = row.link;
    const DownloadOutcome outcome = row.network ? f.RunNetwork() : f.RunSerial();
    const double seconds = f.seconds;  // virtual seconds in memory, as the clean run's

    EXPECT_EQ(f.ui.OpenWindows(), 0);
    CheckLinkClosedOnce(f.linkEnd, row.network, row.network && row.kind == FaultKind::Disconnect);
    // The folder takes every file: whatever the fault, no file the download began is left unwritten.
    EXPECT_TRUE(f.context->FilesNotWritten.empty());
    for (const auto& message : f.ui.messages) {
        EXPECT_EQ(message.caption, Caption);
    }
    if (row.stage == Speed) {
        return;  // the link may find the UPS at another speed; the checks above hold either way
    }
    const bool identAnswer = row.stage == Ident && f.requests.size() >= static_cast<size_t>(row.request) &&
                             f.requests[row.request - 1][3] == 'G';
    // Ends within the time-outs: at most one full wait (a few seconds here) on top of a clean run. A
    // garbled identification may choose the other kind of UPS, whose every request is then refused
    // at once: a bounded number of quick exchanges (some 2,400), allowed a minute.
    EXPECT_LT(seconds, identAnswer ? 60.0 : 2 * clean.seconds + 8.0);
    if (MustFail(row.kind, identAnswer)) {
        EXPECT_EQ(outcome, DownloadOutcome::Failed);
    }
    if (outcome == DownloadOutcome::Completed) {
        ASSERT_FALSE(f.ui.messages.empty());
        EXPECT_EQ(f.ui.messages.back().text, AllRecords);
        EXPECT_EQ(f.ui.messages.back().icon, MessageIcon::Information);
    } else {
        ASSERT_EQ(outcome, DownloadOutcome::Failed);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        const std::string text = f.ui.messages[0].text;
        EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
        if (row.network) {
            EXPECT_EQ(text, "Error in Network connection");
        } else {
            EXPECT_TRUE(text == "Error in ReadBuffer serial port" ||
                        text == "Error in WriteBuffer serial port" ||
                        text == "Error in FreeBuffer serial port")
                << text;
        }
    }
    // The kinds finished before the fault are the clean run's; after a failure, the later kinds and
    // an unfinished memory image leave no file.
    const Stage kinds[] = {Events, Data, Config};
    for (int k = 0; k < 3; ++k) {
        const char* extension = Extensions[row.memory][k];
        const std::string path = f.Path(extension);
        if (kinds[k] < row.stage) {
            EXPECT_TRUE(ReadFile(path) == clean.files.at(extension)) << extension;
        } else if (outcome == DownloadOutcome::Failed &&
                   (kinds[k] > row.stage || (row.memory && kinds[k] == row.stage && k < 2))) {
            EXPECT_FALSE(FileExists(path)) << extension;
        }
    }
}

}  // namespace

// The rows that run again over the real link: a dropped connection (silence on the pseudo-terminal)
// and a bad check word, in the middle of the data, for the block UPS over each link.
const FaultKind RealLinkFaults[] = {FaultKind::Disconnect, FaultKind::CorruptCheck};

TEST(KazurFaultMatrix, EveryFaultAtEveryStageEndsAsTheDownloadRulesSay) {
    const auto start = FaultClock::now();
    std::vector<CleanRun> cleans;
    std::vector<std::pair<Row, size_t>> rows;  // the row and its clean run
    cleans.reserve(6);
    for (const bool memory : {false, true}) {
        for (const bool network : {false, true}) {
            cleans.push_back(RunClean(memory, network, SimLink::InMemory));
            const CleanRun& clean = cleans.back();
            for (int stage = Speed; stage < StageCount; ++stage) {
                const std::vector<int>& numbers = clean.stageRequests[stage];
                if (numbers.empty()) {
                    continue;  // no speed negotiation over the network
                }
                const int positions[] = {numbers.front(), numbers[numbers.size() / 2], numbers.back()};
                for (const FaultName& fault : AllFaults) {
                    for (const int position : positions) {
                        rows.push_back({{SimLink::InMemory, memory, network, static_cast<Stage>(stage),
                                         position, fault.kind, fault.name},
                                        cleans.size() - 1});
                    }
                }
            }
        }
    }
    for (const bool network : {false, true}) {
        cleans.push_back(RunClean(false, network, SimLink::Real));
        const std::vector<int>& data = cleans.back().stageRequests[Data];
        for (const FaultName& fault : AllFaults) {
            for (const FaultKind kind : RealLinkFaults) {
                if (fault.kind == kind) {
                    rows.push_back(
                        {{SimLink::Real, false, network, Data, data[data.size() / 2], fault.kind, fault.name},
                         cleans.size() - 1});
                }
            }
        }
    }
    const auto name = [&](int i) {
        const Row& row = rows[i].first;
        return LinkName(row.link) + std::string(row.memory ? "memory" : "block") +
               (row.network ? " network " : " serial ") + StageNames[row.stage] + " request " +
               std::to_string(row.request) + " " + row.kindName;
    };
    RunRowsInParallel(
        static_cast<int>(rows.size()), MatrixWorkers,
        [&](int i) { CheckRow(rows[i].first, cleans[rows[i].second]); }, name);
    std::printf("KAZUR fault matrix: %zu rows in %.1f s\n", rows.size(), SecondsSince(start));
}

}  // namespace ondravel

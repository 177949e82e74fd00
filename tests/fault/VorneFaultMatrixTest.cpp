// The fault matrix of the VORNE download: every fault the simulated UPS can make, at the first, a
// middle and the last request of the history, of the new memory protocol and of the old one, over both
// links, with the UPS in memory on the virtual clock; and a few rows again over the real
// pseudo-terminal and loopback TCP. Each row is held against a clean run of the same UPS on the same
// link: the boxes the user sees, in order and with their icons; how the download ends; how long it
// takes; the ".his" and ".ram" files (the clean run's, byte for byte, or none); and how the link ended.
// The command line's exit codes are held to the real program by the rows of CliExitCodeRowsTest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultRows.h"
#include "support/VorneFixture.h"

namespace ondravel {

namespace {

enum Stage { History, NewMemory, OldMemory, StageCount };
const char* const StageNames[] = {"history", "new memory", "old memory"};

// What a request is, from its first byte.
enum RequestKind { HistoryRequest, BlockRequest, Opening, AddressRead, Closing };

RequestKind KindOf(const Bytes& request) {
    if (request.size() == 1) {
        return HistoryRequest;  // 0xC0, 0xF0, 0xE0
    }
    if (request[0] == 0x57) {
        return AddressRead;
    }
    if (request[0] == 0x58) {
        return Closing;
    }
    return request[1] == 0x72 ? BlockRequest : Opening;
}

const char* const All = "All records donwloaded!";
const char* const Errors = "Errors in records donwloaded!";
const char* const Network = "Error in Network connection";
const char* const NotRespond = "UPS not respond";
const char* const Checksum = "Error checksum of RAM bytes";

constexpr size_t HisSize = 122 * 104;
constexpr size_t RamSize = 34 * 128;

// Where a file must stand after the row.
enum FileState {
    Clean,    // the clean run's, byte for byte
    Absent,   // not written
    Written,  // written whole, with what the fault made of an answer
};

struct Box {
    std::string text;
    MessageIcon icon;
};

struct Expected {
    DownloadOutcome outcome;
    std::vector<Box> boxes;
    FileState his;
    FileState ram;
};

// The UPS: identification 1234 (so the extended identification is asked for too), six history records
// (the first's slot index 4 announces five more). The old-memory stage runs against a UPS that refuses
// the new protocol at its first block request.
VorneUpsConfig UpsFor(Stage stage) {
    VorneUpsConfig config;
    config.identification = 1234;
    config.slotIndexes = {4, 0, 1, 2, 3, 5};
    config.newProtocol = stage != OldMemory;
    return config;
}

// The download completed: "All records donwloaded!" (the information icon over either link).
Expected Completed(std::vector<Box> boxesBefore, FileState his = Clean, FileState ram = Clean) {
    boxesBefore.push_back({All, MessageIcon::Information});
    return {DownloadOutcome::Completed, boxesBefore, his, ram};
}

// The memory step ended with errors: "Errors in records donwloaded!" (the information icon over the
// network), no ".ram".
Expected MemoryFailed(std::vector<Box> boxesBefore, bool network) {
    boxesBefore.push_back({Errors, network ? MessageIcon::Information : MessageIcon::Error});
    return {DownloadOutcome::Failed, boxesBefore, Clean, Absent};
}

Box Error(const char* text) {
    return {text, MessageIcon::Error};
}

Expected Expect(RequestKind request, FaultKind fault, bool network) {
    switch (request) {
        case HistoryRequest:
            if (fault == FaultKind::Split) {
                return Completed({});
            }
            // Over either link any answer that is not 103 bytes with its block sum fails the read.
            return {DownloadOutcome::Failed,
                    {Error(network ? Network : "Error in ReadBuffer serial port")},
                    Absent,
                    Absent};

        case BlockRequest:
            // The new protocol fails with its box; the old one then reads the same memory.
            switch (fault) {
                case FaultKind::Split:
                    return Completed({});
                case FaultKind::CorruptCheck:
                case FaultKind::Garbage:
                    return Completed({Error(Checksum)});
                case FaultKind::Nak:
                    return Completed({Error(NotRespond)});
                case FaultKind::WrongLength:
                    // 129 bytes are neither 130 nor 1: a failed read over either link.
                    return Completed({Error(network ? Network : "Error in ReadBufferNew serial port")});
                case FaultKind::Silence:
                    return Completed({Error(network ? Network : "Error in ReadBufferNew serial port")});
                case FaultKind::Disconnect:
                    if (network) {
                        // The connection is gone: the old protocol's opening gets no answer either.
                        return MemoryFailed({Error(Network), Error(Network)}, network);
                    }
                    return Completed({Error("Error in ReadBufferNew serial port")});
            }
            break;

        case Opening:
            // Every old-memory row starts with the new protocol's refusal.
            switch (fault) {
                case FaultKind::Nak:  // the refusal byte is the opening's acknowledgement
                case FaultKind::Split:
                    return Completed({Error(NotRespond)});
                case FaultKind::CorruptCheck:
                case FaultKind::Garbage:
                    return MemoryFailed({Error(NotRespond), Error(NotRespond)}, network);
                case FaultKind::WrongLength:  // one byte short: nothing at all
                case FaultKind::Silence:
                case FaultKind::Disconnect:
                    return MemoryFailed(
                        {Error(NotRespond), Error(network ? Network : "Error in ReadBufferOld serial port")},
                        network);
            }
            break;

        case AddressRead:
            switch (fault) {
                case FaultKind::Split:
                case FaultKind::CorruptCheck:  // the trailing byte is not examined nor stored
                    return Completed({Error(NotRespond)});
                case FaultKind::Garbage:
                    return Completed({Error(NotRespond)}, Clean, Written);
                case FaultKind::WrongLength:
                    // 128 bytes, neither 129 nor 12: a failed read (no box) over either link.
                    return MemoryFailed({Error(NotRespond)}, network);
                case FaultKind::Nak:
                case FaultKind::Silence:
                case FaultKind::Disconnect:
                    return MemoryFailed({Error(NotRespond)}, network);
            }
            break;

        case Closing:
            break;
    }
    ADD_FAILURE() << "no expectation for this row";
    return {};
}

// Rows run at once: those in memory keep a core busy, the real ones mostly wait on their link.
constexpr int MatrixWorkers = 4;

struct CleanRun {
    std::string his;
    std::string ram;
    std::vector<int> stageRequests;  // request numbers (1-based) of the stage
    double seconds = 0;
};

void Configure(VorneFixture& f, Stage stage) {
    f.config = UpsFor(stage);
    f.context->SerialBlockPauseMs =
        5;  // the memory dumps of a hundred rows at 200 ms a block would take minutes
}

CleanRun RunClean(Stage stage, bool network, SimLink link) {
    VorneFixture f;
    Configure(f, stage);
    f.link = link;
    CleanRun clean;
    EXPECT_EQ(network ? f.RunNetwork() : f.RunSerial(), DownloadOutcome::Completed)
        << LinkName(link) << StageNames[stage] << (network ? " network" : " serial") << ": "
        << ::testing::PrintToString(f.ui.MessageTexts());
    clean.seconds = f.seconds;
    clean.his = ReadFile(f.HisPath());
    clean.ram = ReadFile(f.RamPath());
    EXPECT_EQ(clean.his.size(), HisSize);
    EXPECT_TRUE(clean.ram == f.RamFile()) << "the clean run's .ram is not the UPS's memory";
    for (size_t i = 0; i < f.requests.size(); ++i) {
        const RequestKind kind = KindOf(f.requests[i]);
        const bool inStage = stage == History     ? kind == HistoryRequest
                             : stage == NewMemory ? kind == BlockRequest
                                                  : kind == Opening || kind == AddressRead;
        if (inStage) {
            clean.stageRequests.push_back(static_cast<int>(i) + 1);
        }
    }
    return clean;
}

void CheckFile(const std::string& path, FileState state, const std::string& clean, size_t size) {
    switch (state) {
        case Clean:
            EXPECT_TRUE(ReadFile(path) == clean) << path << " differs from the clean run's";
            break;
        case Absent:
            EXPECT_FALSE(FileExists(path)) << path;
            break;
        case Written:
            EXPECT_EQ(ReadFile(path).size(), size) << path;
            break;
    }
}

void CheckRow(SimLink link, Stage stage, bool network, int request, const FaultName& fault,
              const CleanRun& clean) {
    VorneFixture f;
    Configure(f, stage);
    f.faults = {{request, fault.kind, -1}};
    f.link = link;
    const DownloadOutcome outcome = network ? f.RunNetwork() : f.RunSerial();
    const double seconds = f.seconds;  // virtual seconds in memory, as the clean run's

    ASSERT_GE(f.requests.size(), static_cast<size_t>(request)) << "the faulty request was never sent";
    const Expected expected = Expect(KindOf(f.requests[request - 1]), fault.kind, network);
    EXPECT_EQ(outcome, expected.outcome);
    // The folder takes every file: whatever the fault, no file the download began is left unwritten.
    EXPECT_TRUE(f.context->FilesNotWritten.empty());
    std::vector<std::string> texts;
    for (const auto& message : f.ui.messages) {
        texts.push_back(message.text);
        EXPECT_EQ(message.caption, "Kazur history donwload");
    }
    std::vector<std::string> expectedTexts;
    for (const Box& box : expected.boxes) {
        expectedTexts.push_back(box.text);
    }
    EXPECT_EQ(texts, expectedTexts);
    for (size_t i = 0; i < f.ui.messages.size() && i < expected.boxes.size(); ++i) {
        EXPECT_EQ(f.ui.messages[i].icon, expected.boxes[i].icon) << f.ui.messages[i].text;
    }
    EXPECT_EQ(f.ui.OpenWindows(), 0);
    // At most one full wait (3 s, the serial read's and here the shortened network one) and a few
    // 1-second pauses that end a short answer, beside a clean run.
    EXPECT_LT(seconds, 2 * clean.seconds + 8.0);
    CheckFile(f.HisPath(), expected.his, clean.his, HisSize);
    CheckFile(f.RamPath(), expected.ram, clean.ram, RamSize);
    CheckLinkClosedOnce(f.linkEnd, network, network && fault.kind == FaultKind::Disconnect);
}

}  // namespace

// The rows that run again over the real link: a dropped connection (silence on the pseudo-terminal)
// and a bad block sum, in the middle of the new memory protocol, over each link.
const FaultKind RealLinkFaults[] = {FaultKind::Disconnect, FaultKind::CorruptCheck};

TEST(VorneFaultMatrix, EveryFaultAtEveryStageEndsAsTheDownloadRulesSay) {
    struct Row {
        SimLink link;
        Stage stage;
        bool network;
        int request;
        FaultName fault;
        size_t clean;
    };
    const auto start = FaultClock::now();
    std::vector<CleanRun> cleans;
    std::vector<Row> rows;
    for (const bool network : {false, true}) {
        for (int stage = History; stage < StageCount; ++stage) {
            cleans.push_back(RunClean(static_cast<Stage>(stage), network, SimLink::InMemory));
            const std::vector<int>& numbers = cleans.back().stageRequests;
            ASSERT_FALSE(numbers.empty());
            const int positions[] = {numbers.front(), numbers[numbers.size() / 2], numbers.back()};
            for (const FaultName& fault : AllFaults) {
                for (const int position : positions) {
                    rows.push_back({SimLink::InMemory, static_cast<Stage>(stage), network, position, fault,
                                    cleans.size() - 1});
                }
            }
        }
    }
    for (const bool network : {false, true}) {
        cleans.push_back(RunClean(NewMemory, network, SimLink::Real));
        const std::vector<int>& numbers = cleans.back().stageRequests;
        ASSERT_FALSE(numbers.empty());
        for (const FaultName& fault : AllFaults) {
            for (const FaultKind kind : RealLinkFaults) {
                if (fault.kind == kind) {
                    rows.push_back({SimLink::Real, NewMemory, network, numbers[numbers.size() / 2], fault,
                                    cleans.size() - 1});
                }
            }
        }
    }
    const auto name = [&](int i) {
        const Row& row = rows[i];
        return LinkName(row.link) + std::string(row.network ? "network " : "serial ") +
               StageNames[row.stage] + " request " + std::to_string(row.request) + " " + row.fault.name;
    };
    RunRowsInParallel(
        static_cast<int>(rows.size()), MatrixWorkers,
        [&](int i) {
            const Row& row = rows[i];
            CheckRow(row.link, row.stage, row.network, row.request, row.fault, cleans[row.clean]);
        },
        name);
    std::printf("VORNE fault matrix: %zu rows in %.1f s\n", rows.size(), SecondsSince(start));
}

}  // namespace ondravel

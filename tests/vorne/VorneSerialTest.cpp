// The VORNE download over the serial link against the simulated UPS: in memory on the virtual clock,
// and one whole download over a real pseudo-terminal.

#include <gtest/gtest.h>

#include "support/TraceCapture.h"
#include "support/VorneFixture.h"

namespace ondravel {

namespace {

// Runs serial downloads against the simulated UPS, covering history, the new memory protocol, the
// fallback to the old one and ways in which they fail. A test sets up the fixture, calls RunSerial
// once and then compares the requests sent, the files, the boxes and the progress windows. History
// goes first, as C0, an F0 that some identifications call for, then one E0 per record; the memory
// dump follows if it is ticked and the history did not fail. Faults number the requests from 1, so
// the numbers shift when DataVorne is off.
const std::string AllDone = "All records donwloaded!";
const std::string Errors = "Errors in records donwloaded!";

}  // namespace

TEST(VorneSerial, DownloadsHistoryAndMemoryIntoExactFiles) {
    VorneFixture f;
    f.link = SimLink::Real;  // the whole download over the system's port
    // k = 3: five record answers; the second replaces the identification in block 121, and the
    // fifth overwrites block 0 after the third filled it.
    f.config.slotIndexes = {3, 121, 0, 5, 0};
    EXPECT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    const std::string his = ReadFile(f.HisPath());
    EXPECT_EQ(his.size(), 12688u);
    // History(2) does not appear because History(4) took its block, and the identification is gone
    // because History(1) took block 121.
    EXPECT_EQ(his, HisFile({{3, f.History(0)}, {121, f.History(1)}, {5, f.History(3)}, {0, f.History(4)}}));
    EXPECT_EQ(ReadFile(f.RamPath()), f.RamFile());
    EXPECT_EQ(ListFolder(f.Dir().Path()),
              (std::vector<std::string>{"QTV_240101_12h00m00.his", "QTV_240101_12h00m00.ram"}));
    EXPECT_EQ(f.context->FilesWritten, (std::vector<std::string>{f.HisPath(), f.RamPath()}));

    const auto requests = Hex(f.requests);
    // Two identification requests, five record requests and 34 memory blocks, 41 in all, so index
    // 7 is the first memory request.
    ASSERT_EQ(requests.size(), 2u + 5u + 34u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 7),
              (std::vector<std::string>{"C0", "F0", "E0", "E0", "E0", "E0", "E0"}));
    EXPECT_EQ(requests[7], "B0 72 00 00 22");
    EXPECT_EQ(requests.back(), "B0 72 21 00 43");

    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, AllDone);
    EXPECT_EQ(f.ui.messages[0].caption, "Kazur history donwload");
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Information);
    // A window leaves its opening, its steps and its closing in the list: 1 + 5 + 1 for history,
    // then 1 + 35 + 1 for memory, so entry 7 is the second opening.
    ASSERT_EQ(f.ui.progress.size(), 1u + 5u + 1u + 1u + 35u + 1u);
    EXPECT_EQ(f.ui.progress[0].text, "History records downloading");
    // The bar is scaled to all 122 blocks of the file, though this download makes five steps.
    EXPECT_EQ(f.ui.progress[0].maximum, 122);
    EXPECT_EQ(f.ui.progress[1].text, "Please wait ...  history records downloading");
    EXPECT_EQ(f.ui.progress[7].text, "Memory records downloading");
    EXPECT_EQ(f.ui.progress[7].maximum, 35);
    EXPECT_EQ(f.ui.progress[8].text, "Please wait ...  memory records downloading");
    EXPECT_EQ(f.ui.StepsOfWindow(0), 5);
    EXPECT_EQ(f.ui.StepsOfWindow(1), 35);
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(VorneSerial, IdentificationNumberDecidesOnTheExtendedRequest) {
    const struct {
        uint16_t number;
        bool extended;
    } cases[] = {{1234, true}, {3004, true}, {3000, false}, {6004, true}, {1233, false}};
    for (const auto& c : cases) {
        VorneFixture f;
        f.config.identification = c.number;
        // A first index of 0 calls for two record answers, hence the two E0 requests.
        f.config.slotIndexes = {0, 7};
        f.Choices().MemoryVorne = false;
        EXPECT_EQ(f.RunSerial(), DownloadOutcome::Completed) << c.number;
        // Without the extended identification F0 is left out altogether, and block 121 holds the
        // other form of the answer.
        const std::vector<std::string> expected = c.extended
                                                      ? std::vector<std::string>{"C0", "F0", "E0", "E0"}
                                                      : std::vector<std::string>{"C0", "E0", "E0"};
        EXPECT_EQ(Hex(f.requests), expected) << c.number;
        EXPECT_EQ(ReadFile(f.HisPath()),
                  HisFile({{121, f.Ident(c.extended)}, {0, f.History(0)}, {7, f.History(1)}}))
            << c.number;
    }
}

TEST(VorneSerial, OldMemoryProtocolRunsWhenTheNewOneIsRefused) {
    VorneFixture f;
    f.config.newProtocol = false;
    f.Choices().DataVorne = false;
    EXPECT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.RamPath()), f.RamFile());
    const auto requests = Hex(f.requests);
    // The refused block request, the opening, 34 address reads at indexes 2 to 35, and the closing
    // at 36.
    ASSERT_EQ(requests.size(), 1u + 1u + 34u + 1u);
    EXPECT_EQ(requests[0], "B0 72 00 00 22");
    EXPECT_EQ(requests[1], "B0 FE 00 01 AF");
    EXPECT_EQ(requests[2], "57 00 E1 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(requests[35], "57 80 1F 3F 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(requests[36], "58 00 00 00 00 00 00 00 00 00 00 00 00");
    // The refusal gets its box even though the old protocol then brings the whole memory and the
    // download counts as completed.
    EXPECT_EQ(f.ui.MessageTexts(), (std::vector<std::string>{"UPS not respond", AllDone}));
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.ui.messages[1].icon, MessageIcon::Information);
    EXPECT_EQ(f.ui.StepsOfWindow(0), 35);
}

TEST(VorneSerial, OldMemoryProtocolFailingPartWayWritesNothingAndSendsNoClosing) {
    VorneFixture f;
    f.Choices().DataVorne = false;
    ASSERT_NE(f.RamFile()[0], '\xB0');  // the one byte kept below must not read as a refusal
    // 1: block 0 cut to one byte; 2: opening; 3, 4: address reads; 5: the third gets no answer.
    f.faults = {{1, FaultKind::WrongLength, 1}, {5, FaultKind::Silence, -1}};
    EXPECT_EQ(f.RunSerial(), DownloadOutcome::Failed);

    // Two address reads had been answered by then; blocks already received are not written unless
    // the dump is complete.
    EXPECT_FALSE(FileExists(f.RamPath()));
    EXPECT_EQ(f.requests.size(), 5u);
    EXPECT_EQ(Hex(f.requests.back()), "57 00 E2 00 00 00 00 00 00 00 00 00 00");
    // One box for block 0 and one summary: an address read without an answer adds none of its own,
    // whereas an unanswered opening does.
    EXPECT_EQ(f.ui.MessageTexts(), (std::vector<std::string>{"Error checksum of RAM bytes", Errors}));
    // The serial summary of errors carries the error icon; the network one carries the information
    // icon.
    EXPECT_EQ(f.ui.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(VorneSerial, FailedHistoryExchangeEndsTheDownload) {
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"bad block sum in the third record answer", {5, FaultKind::CorruptCheck, -1}},
        {"identification cut to the short length", {1, FaultKind::WrongLength, 12}},
    };
    for (const auto& c : cases) {
        VorneFixture f;
        f.faults = {c.fault};
        EXPECT_EQ(f.RunSerial(), DownloadOutcome::Failed) << c.what;
        EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{"Error in ReadBuffer serial port"}) << c.what;
        EXPECT_EQ(f.ui.windowOpenAtBox, std::vector<bool>{true}) << c.what;
        EXPECT_EQ(f.ui.OpenWindows(), 0) << c.what;
        // Nothing is sent after the failing request, so the count equals the fault's number: 5 for
        // two identification requests and three records, 1 for the cut identification.
        EXPECT_EQ(f.requests.size(), static_cast<size_t>(c.fault.request)) << c.what;  // no memory step
        EXPECT_TRUE(ListFolder(f.Dir().Path()).empty()) << c.what;
    }
}

TEST(VorneSerial, OldMemoryProtocolFailuresEndTheDump) {
    const struct {
        const char* what;
        Fault fault;
        std::vector<std::string> boxes;
        size_t requests;
    } cases[] = {
        {"opening unanswered",
         {2, FaultKind::Silence, -1},
         {"UPS not respond", "Error in ReadBufferOld serial port", Errors},
         2},
        {"opening not acknowledged",
         {2, FaultKind::CorruptCheck, -1},
         {"UPS not respond", "UPS not respond", Errors},
         2},
        // The short answer would fill the block mostly with bytes that never came.
        {"address read of the short length", {3, FaultKind::WrongLength, 12}, {"UPS not respond", Errors}, 3},
    };
    for (const auto& c : cases) {
        VorneFixture f;
        // The refused block request is number 1 and brings the first box of each case, so the
        // opening is number 2 and the first address read number 3.
        f.config.newProtocol = false;
        f.Choices().DataVorne = false;
        f.faults = {c.fault};
        EXPECT_EQ(f.RunSerial(), DownloadOutcome::Failed) << c.what;
        EXPECT_EQ(f.ui.MessageTexts(), c.boxes) << c.what;
        EXPECT_EQ(f.requests.size(), c.requests) << c.what;
        EXPECT_FALSE(FileExists(f.RamPath())) << c.what;
    }
}

TEST(VorneSerial, NothingTickedOpensThePortAndReportsSuccess) {
    TraceCapture trace;
    VorneFixture f;
    f.Choices().DataVorne = false;
    f.Choices().MemoryVorne = false;
    EXPECT_EQ(f.RunSerial(), DownloadOutcome::Completed);
    trace.Stop();
    EXPECT_TRUE(f.requests.empty());
    EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{AllDone});
    EXPECT_TRUE(f.ui.progress.empty());
    EXPECT_TRUE(ListFolder(f.Dir().Path()).empty());
    EXPECT_NE(trace.Console().find("Local port: " + f.Link().Text + "\n"), std::string::npos);
}

}  // namespace ondravel

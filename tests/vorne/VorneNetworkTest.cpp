// The VORNE download over the network link against the simulated UPS behind its network adapter: in
// memory on the virtual clock, and over real loopback TCP for one whole download and for a refusal
// that must not connect at all.

#include <gtest/gtest.h>

#include "support/VorneFixture.h"

namespace ondravel {

namespace {

// Runs network downloads against a simulated UPS and compares the files, the requests sent, the
// message boxes and the outcome. A test sets the fixture's configuration, choices or faults first,
// because RunNetwork performs the whole download in one call. Faults number the requests from 1:
// with history ticked, 1 and 2 are the identification and 3 is the first record request, while
// with DataVorne off request 1 asks for memory block 0. The strings are expected texts and must
// match the program's letter for letter, spelling included.
const std::string AllDone = "All records donwloaded!";
const std::string Errors = "Errors in records donwloaded!";
const std::string NetworkError = "Error in Network connection";
const std::string Closing = "58 00 00 00 00 00 00 00 00 00 00 00 00";

}  // namespace

TEST(VorneNetwork, AppendsBothFilesAfterExistingContents) {
    VorneFixture f;
    f.link = SimLink::Real;  // the whole download over the system's sockets
    WriteFile(f.HisPath(), "earlier history");
    WriteFile(f.RamPath(), "earlier memory");
    EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Completed);

    // Default answers: slot indexes 2, 0, 1, 2, so block 2 holds the fourth answer.
    EXPECT_EQ(ReadFile(f.HisPath()),
              "earlier history" +
                  HisFile({{121, f.Ident(true)}, {0, f.History(1)}, {1, f.History(2)}, {2, f.History(3)}}));
    EXPECT_EQ(ReadFile(f.RamPath()), "earlier memory" + f.RamFile());
    // Two identification requests, four record requests and 34 memory blocks. The first slot
    // index, 2, sets the number of record answers: 2 + 2 = 4.
    EXPECT_EQ(f.requests.size(), 2u + 4u + 34u);
    EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{AllDone});
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(VorneNetwork, ErrorSummaryCarriesTheInformationIcon) {
    VorneFixture f;
    // With both protocols off the dump is turned down twice, first at the block request and then
    // at the old protocol's opening, and each adds a box before the summary.
    f.config.newProtocol = false;
    f.config.oldProtocol = false;
    f.Choices().DataVorne = false;
    EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Failed);

    EXPECT_EQ(f.ui.MessageTexts(), (std::vector<std::string>{"UPS not respond", "UPS not respond", Errors}));
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.ui.messages[1].icon, MessageIcon::Error);
    EXPECT_EQ(f.ui.messages[2].icon, MessageIcon::Information);
    // The last byte is the low byte of the sum of those before it: B0 + FE + 00 + 01 = 1AF, so AF.
    // No closing request follows an opening that failed.
    EXPECT_EQ(Hex(f.requests), (std::vector<std::string>{"B0 72 00 00 22", "B0 FE 00 01 AF"}));
    EXPECT_FALSE(FileExists(f.RamPath()));
}

TEST(VorneNetwork, FailedHistoryExchangeReleasesTheWindowBeforeItsBox) {
    const struct {
        const char* what;
        FaultKind kind;
    } cases[] = {{"adapter closes the connection", FaultKind::Disconnect},
                 {"no answer within the limit", FaultKind::Silence}};
    for (const auto& c : cases) {
        VorneFixture f;
        f.faults = {{3, c.kind, -1}};  // the first record request
        EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Failed) << c.what;
        EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{NetworkError}) << c.what;
        // The serial download shows its box with the window still open; here the window must be
        // gone first.
        EXPECT_EQ(f.ui.windowOpenAtBox, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(f.requests.size(), 3u) << c.what;
        // The identification had already arrived by then, yet a failed exchange must leave no file
        // behind.
        EXPECT_TRUE(ListFolder(f.Dir().Path()).empty()) << c.what;
    }
}

// The adapter passes the UPS's bytes unchanged: an answer the serial link would refuse ends the
// download over the network too, before anything of it is stored.
TEST(VorneNetwork, HistoryAnswerFailingTheSerialTestsEndsTheDownload) {
    const struct {
        const char* what;
        Fault fault;
    } cases[] = {
        {"cut short", {3, FaultKind::WrongLength, 50}},
        {"wrong block sum", {3, FaultKind::CorruptCheck, -1}},
        {"random bytes", {3, FaultKind::Garbage, -1}},
    };
    for (const auto& c : cases) {
        VorneFixture f;
        // A first index of 1 calls for three record answers, so stopping at three requests in all
        // shows that the other two were not asked for.
        f.config.slotIndexes = {1, 0, 2};
        f.faults = {c.fault};  // the first record answer, after a full identification
        EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Failed) << c.what;
        EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{NetworkError}) << c.what;
        EXPECT_EQ(f.requests.size(), 3u) << c.what;
        EXPECT_TRUE(ListFolder(f.Dir().Path()).empty()) << c.what;
    }
}

TEST(VorneNetwork, MemoryFailuresFallBackToTheOldProtocol) {
    const struct {
        const char* what;
        bool newProtocol;
        Fault fault;
        std::vector<std::string> boxes;
        bool dumped;
    } cases[] = {
        {"bad block sum",
         true,
         {1, FaultKind::CorruptCheck, -1},
         {"Error checksum of RAM bytes", AllDone},
         true},
        {"one byte other than the refusal",
         true,
         {1, FaultKind::WrongLength, 1},
         {"Error checksum of RAM bytes", AllDone},
         true},
        {"block answer one byte short",
         true,
         {1, FaultKind::WrongLength, 129},
         {NetworkError, AllDone},
         true},
        {"connection closed",
         true,
         {1, FaultKind::Disconnect, -1},
         {NetworkError, NetworkError, Errors},
         false},
        {"third address read short",
         false,
         {5, FaultKind::WrongLength, 100},
         {"UPS not respond", Errors},
         false},
    };
    for (const auto& c : cases) {
        VorneFixture f;
        f.config.newProtocol = c.newProtocol;
        f.Choices().DataVorne = false;
        // In the last case request 1 is the refused block request, 2 the opening and 3 to 5 the
        // address reads. The one box before the summary comes from the refusal; the short read
        // adds none.
        f.faults = {c.fault};
        // The outcome depends on whether either protocol delivered the memory, so an error box
        // from the new one may stand before AllDone.
        EXPECT_EQ(f.RunNetwork(), c.dumped ? DownloadOutcome::Completed : DownloadOutcome::Failed) << c.what;
        EXPECT_EQ(f.ui.MessageTexts(), c.boxes) << c.what;
        EXPECT_EQ(ReadFile(f.RamPath()), c.dumped ? f.RamFile() : "") << c.what;
        // A missing file and an empty one both compare equal to an empty text above, so existence
        // is checked apart.
        EXPECT_EQ(FileExists(f.RamPath()), c.dumped) << c.what;
        ASSERT_FALSE(f.requests.empty()) << c.what;
        // The old protocol sends its closing request after the last address read, so in these
        // cases it ends the list just when the dump succeeded.
        EXPECT_EQ(Hex(f.requests.back()) == Closing, c.dumped) << c.what;
    }
}

TEST(VorneNetwork, BlockAnswerLongerThanItsSumIsJudgedByTheSum) {
    VorneFixture f;
    f.Choices().DataVorne = false;
    // 128 data bytes and 2 sum bytes make 130, so the 131st lies past the sum and must not spoil
    // the block.
    f.faults = {{1, FaultKind::WrongLength, 131}};  // block 0 with one byte after its sum
    EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Completed);
    EXPECT_EQ(ReadFile(f.RamPath()), f.RamFile());
    EXPECT_EQ(f.requests.size(), 34u);  // the new protocol alone
    EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{AllDone});
}

TEST(VorneNetwork, MissingFolderIsRefusedBeforeTheAdapterIsContacted) {
    VorneFixture f;
    f.link = SimLink::Real;  // the adapter's own count of connections
    f.folder = f.Dir().File("missing");
    EXPECT_EQ(f.RunNetwork(), DownloadOutcome::BadInput);
    EXPECT_EQ(f.ui.MessageTexts(), std::vector<std::string>{"No such folder: " + f.folder});
    EXPECT_EQ(f.linkEnd.tcpConnections, 0);
    EXPECT_TRUE(ListFolder(f.Dir().Path()).empty());
}

TEST(VorneNetwork, GoesOnWithoutAProgressWindow) {
    VorneFixture f;
    f.ui.failProgressOpen = true;
    EXPECT_EQ(f.RunNetwork(), DownloadOutcome::Completed);
    EXPECT_TRUE(f.ui.progress.empty());
    EXPECT_EQ(ReadFile(f.RamPath()), f.RamFile());
    // 122 blocks of 104 bytes make 12,688, however many records were received.
    EXPECT_EQ(ReadFile(f.HisPath()).size(), 12688u);
}

}  // namespace ondravel

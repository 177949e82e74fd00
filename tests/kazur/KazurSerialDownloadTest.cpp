// The KAZUR download over the serial link against the simulated UPS: in memory on the virtual clock,
// and over a real pseudo-terminal for one whole download and for what the system's port does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "download/DownloadUi.h"
#include "download/LinkTarget.h"
#include "kazur/KazurRecords.h"
#include "link/SerialPortParameter.h"
#include "support/KazurFixture.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

using Names = std::vector<std::string>;

// Each test sets up a simulated UPS in a KazurFixture, runs one serial download and compares what
// is left: the files, the requests the UPS received, the progress windows and the message boxes.
// Faults are placed by the number of the request they spoil, counted from 1 with the opening SB
// request, so a change in the order of requests shifts them. Tests that need the system's own port
// select SimLink::Real before the run. For these, helpers find the port's descriptor through /proc
// and swap another file in under the running download.
const char* const AllRecords = "All records donwloaded!";

// Gives the text from the first line end on, which drops the date line that changes with every
// run: "a\r\nb" becomes "\r\nb". Without a line end, find returns npos, which min cuts to the
// size, so the result is empty and substr does not throw.
std::string Tail(const std::string& file) {
    return file.substr(std::min(file.find("\r\n"), file.size()));
}

// One progress window boiled down to what the tests compare: its caption, the maximum it was
// opened with and the number of steps it got.
struct Window {
    std::string caption;
    int maximum;
    int steps;
    bool operator==(const Window& o) const {
        return caption == o.caption && maximum == o.maximum && steps == o.steps;
    }
};

// Lets a failed EXPECT_EQ print the windows in readable form. It must stay in the same namespace
// as Window, or GoogleTest does not find it.
std::ostream& operator<<(std::ostream& out, const Window& w) {
    return out << "{" << w.caption << ", " << w.maximum << ", " << w.steps << "}";
}

// Folds the recorded progress events into one entry per opened window. A step counts for the
// window opened last, so the result holds only while windows follow one another; resets are not
// counted.
std::vector<Window> Windows(const RecordingUi& ui) {
    std::vector<Window> windows;
    for (const auto& event : ui.progress) {
        if (event.kind == ProgressEvent::Open) {
            // The maximum is taken at opening; a later reset does not change it here.
            windows.push_back({event.text, event.maximum, 0});
        } else if (event.kind == ProgressEvent::Step && !windows.empty()) {
            ++windows.back().steps;
        }
    }
    return windows;
}

// Tells whether the closing SB0 request reached the UPS, which a completed download sends last and
// a failed one does not send.
bool SentResetSpeed(const KazurFixture& f) {
    const Names names = f.RequestNames();
    return std::find(names.begin(), names.end(), "SB0") != names.end();
}

// The running download's port descriptor: the one descriptor beyond the standard three, other than
// `except`, that is open on a pseudo-terminal slave (the simulator holds only the master).
int DownloadPortDescriptor(int except) {
    int found = -1;
    for (int fd = 3; fd < 1024; ++fd) {
        // The replacement may itself be a pseudo-terminal slave and would otherwise be taken for
        // the port.
        if (fd == except) {
            continue;
        }
        char target[256] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // Fails with -1 for numbers that are not open, which the test of n below skips. readlink
        // adds no terminating zero, so the string is built from n.
        const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)).rfind("/dev/pts/", 0) == 0) {
            // Does not stop the search; with two matches the test is marked failed and the later
            // one is returned.
            EXPECT_EQ(found, -1) << "more than one slave open";
            found = fd;
        }
    }
    return found;
}

// Puts `fd` in the place of the running download's port descriptor.
void ReplacePort(int fd) {
    const int port = DownloadPortDescriptor(fd);
    ASSERT_GE(port, 0);
    // dup2 closes the old port and puts the new file under the same number, so the download goes
    // on with its descriptor and notices nothing until its next call. If the caller's open failed,
    // fd is -1 and this assertion reports it.
    ASSERT_GE(dup2(fd, port), 0);
    // The port number now keeps the file open by itself, so the spare descriptor can go.
    close(fd);
}

TEST(KazurSerialDownload, BlockProtocolUpsGivesItsThreeFiles) {
    KazurFixture f(false);
    f.link = SimLink::Real;  // the whole download over the system's port
    f.config.eventBlocks = 3;
    f.config.dataBlocks = 5;
    ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.Path(".khe")), f.BlockFile(false, 3));
    EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, 5));
    const std::string kcf = ReadFile(f.Path(".kcf"));
    EXPECT_TRUE(KazurFixture::HasDateLine(kcf));
    EXPECT_EQ(Tail(kcf), f.ConfigFileAfterDate());
    // The files are listed in the order they were finished: events, data, configuration.
    EXPECT_EQ(f.context->FilesWritten, (Names{f.Path(".khe"), f.Path(".khd"), f.Path(".kcf")}));
    EXPECT_EQ(f.RequestNames(),
              (Names{"SB1", "GI", "HR0", "HR1", "HR2x3", "HR3", "HR4x5", "GE", "GMx256", "SB0"}));

    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, AllRecords);
    EXPECT_EQ(f.ui.messages[0].caption, DownloadCaption);
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Information);
    // The event bar steps for each answer, the closing one included, so 3 blocks give 4 steps. The
    // data bar steps only for blocks, so 5 give 5. The configuration takes one step for each of
    // the 256 GM requests.
    EXPECT_EQ(Windows(f.ui), (std::vector<Window>{{"Event records downloading", 60, 4},
                                                  {"Data records downloading", 64, 5},
                                                  {"Configuration records downloading", 257, 256}}));
    EXPECT_EQ(f.StepTexts(0)[0], "Please wait ...  event records downloading");
    EXPECT_EQ(f.StepTexts(1), Names(5, "Please wait ...  data records downloading step 1"));
    // Index 255 is the last of the 256 configuration steps.
    EXPECT_EQ(f.StepTexts(2)[255], "Please wait ...  configuration records downloading");
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(KazurSerialDownload, MemoryProtocolUpsGivesItsThreeFiles) {
    KazurFixture f(true);
    ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.Path(".vhe")), f.EventRingFile());
    EXPECT_EQ(ReadFile(f.Path(".vhd")), f.DataRingFile());
    const std::string vcd = ReadFile(f.Path(".vcd"));
    EXPECT_TRUE(KazurFixture::HasDateLine(vcd));
    EXPECT_EQ(Tail(vcd), f.ConfigFileAfterDate());
    // The 2162 reads are one for the event ring, 240 for events, one for the data ring and 1920
    // for data: 1 + 240 + 1 + 1920.
    EXPECT_EQ(f.RequestNames(), (Names{"SB1", "GI", "GWx2162", "GE", "GMx256", "GWx7", "GN", "SB0"}));
    EXPECT_EQ(f.ui.MessageTexts(), Names{AllRecords});
    // The configuration bar counts 256 GM and 7 GW requests, 263 steps; the GN request adds none.
    EXPECT_EQ(Windows(f.ui), (std::vector<Window>{{"Event records downloading", 250, 240},
                                                  {"Data records downloading", 1920, 1920},
                                                  {"Configuration records downloading", 264, 263}}));
    EXPECT_EQ(f.ui.OpenWindows(), 0);
}

TEST(KazurSerialDownload, ClosingAnswerAndRefusalEndTheirRecordsOnly) {
    KazurFixture f(false);
    f.config.eventBlocks = 0;  // the first event answer is the closing one
    f.config.dataBlocks = 5;
    // Requests: SB, GI, HR0, HR1 (closing), HR3 (data block 1), HR4 refused.
    f.faults = {{6, FaultKind::Nak}};
    ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    // The event records closed before any block came, so no file is made, not even an empty one.
    EXPECT_FALSE(FileExists(f.Path(".khe")));
    EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, 1));
    EXPECT_EQ(Tail(ReadFile(f.Path(".kcf"))), f.ConfigFileAfterDate());
    // The refused HR4 ends the data records, yet the run goes straight on to the configuration
    // with GE and still closes with SB0.
    EXPECT_EQ(f.RequestNames(), (Names{"SB1", "GI", "HR0", "HR1", "HR3", "HR4", "GE", "GMx256", "SB0"}));
    // The one event step belongs to the closing answer, the one data step to the block that
    // arrived before the refusal.
    EXPECT_EQ(f.ui.StepsOfWindow(0), 1);
    EXPECT_EQ(f.ui.StepsOfWindow(1), 1);
    EXPECT_EQ(f.ui.MessageTexts(), Names{AllRecords});
}

TEST(KazurSerialDownload, DataBarStartsAnewEvery64Blocks) {
    KazurFixture f(false);
    f.config.dataBlocks = 130;
    f.Choices().Event = false;
    f.Choices().Config = false;
    ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);

    EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, 130));
    const std::string step = "Please wait ...  data records downloading step ";
    // 130 blocks make 64 + 64 + 2 steps, with a reset entry before the 65th and the 129th. The
    // resets add no step of their own on this link.
    Names expected(64, step + "1");
    expected.push_back("reset " + step + "2");
    expected.insert(expected.end(), 64, step + "2");
    expected.push_back("reset " + step + "3");
    expected.insert(expected.end(), 2, step + "3");
    EXPECT_EQ(f.StepTexts(0), expected);
    for (const auto& event : f.ui.progress) {
        if (event.kind == ProgressEvent::Reset) {
            EXPECT_EQ(event.maximum, 64);
        }
    }
    // Without the configuration there is no closing box; the UPS is still sent back to 1200 baud.
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.RequestNames().back(), "SB0");
}

TEST(KazurSerialDownload, ModelCodeChoosesTheProtocol) {
    struct Case {
        bool memory;
        char code;
        const char* serial;
        const char* extension;
        Names requests;
    };
    // One event block takes HR1 for the block and HR2 for the closing answer. In the memory
    // protocol the events take 241 GW reads: one for the ring and 240 for its records.
    const std::vector<Case> cases = {
        {false, '0', "KZ0", ".khe", {"SB1", "GI", "HR0", "HR1", "HR2", "SB0"}},
        // A serial number is outside input that becomes part of the file name: no folder is made of it.
        {false, '1', "KZ/1\\2", ".khe", {"SB1", "GI", "HR0", "HR1", "HR2", "SB0"}},
        {true, '2', "KZ2", ".vhe", {"SB1", "GI", "GWx241", "SB0"}},
        {true, 'Z', "KZZ", ".vhe", {"SB1", "GI", "GWx241", "SB0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("model code ") + c.code);
        KazurFixture f(c.memory);
        f.config.modelCode = c.code;
        f.config.serialNumber = c.serial;
        f.config.eventBlocks = 1;
        f.Choices().Data = false;
        f.Choices().Config = false;
        ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);
        EXPECT_EQ(f.context->ModelCode, c.code);
        EXPECT_EQ(f.RequestNames(), c.requests);
        EXPECT_EQ(f.context->FilesWritten, Names{f.Path(c.extension)});
        // With one file in the folder and its path equal to the expected one, a separator in the
        // serial number cannot have led to a second file or a subfolder.
        EXPECT_EQ(f.Files().size(), 1u);
        EXPECT_EQ(ReadFile(f.Path(c.extension)), c.memory ? f.EventRingFile() : f.BlockFile(false, 1));
    }
}

TEST(KazurSerialDownload, OnlyModelCodesZeroAndOneMeanTheBlockProtocol) {
    // The counter is an int because a char could not reach 256, and the loop would not end. The
    // cast also covers codes above 127, which are negative where char is signed.
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(IsBlockProtocol(static_cast<char>(code)), code == '0' || code == '1') << code;
    }
}

// Every way a serial download can end in an error box.
TEST(KazurSerialDownload, FailuresShowTheirBoxAndKeepWhatWasFinished) {
    // Declared ahead of the cases because a hook captures it by reference. It is -1 while no spare
    // terminal is open.
    int spareMaster = -1;
    struct Case {
        const char* name;
        bool memory;
        std::vector<Fault> faults;
        // Steps count across windows: the events of the block UPS take 4, so step 5 is the first
        // data block. A port spoiled there leaves one data line.
        int hookStep;  // progress step after which the hook spoils the port
        std::function<void()> hook;
        std::function<void(LinkTarget&)> adjust;
        std::string box;
        DownloadOutcome outcome;
        // In the order Files() returns them, .khd before .khe, although the event file is written
        // first.
        Names files;  // extensions left behind
        // Data blocks expected in the .khd file; read only for the block UPS, and only when files
        // are left.
        int dataLines;
        SimLink link = SimLink::InMemory;  // real: the system's port is what the case is about
    };
    // Request 10 is data block 3, since 10 = 7 + 3, so two blocks are kept. Request 344 is data
    // read 100, since 344 = 244 + 100; the memory UPS then leaves its finished event file but no
    // data file.
    const std::vector<Case> cases = {
        // Requests of the block UPS: SB, GI, HR0, HR1 + 3 x HR2 (events), then data block n at 7 + n.
        {"bad check word in the data",
         false,
         {{10, FaultKind::CorruptCheck}},
         0,
         nullptr,
         nullptr,
         "Error in ReadBuffer serial port",
         DownloadOutcome::Failed,
         {".khd", ".khe"},
         2},
        // Requests of the memory UPS: SB, GI, ring, 240 event reads, ring, then data read n at 244 + n.
        {"100th data-memory read",
         true,
         {{344, FaultKind::CorruptCheck}},
         0,
         nullptr,
         nullptr,
         "Error in ReadBuffer serial port",
         DownloadOutcome::Failed,
         {".vhe"},
         0},
        {"port gone before a purge",
         false,
         {},
         5,
         [] { ReplacePort(open("/dev/null", O_RDWR)); },
         nullptr,
         "Error in FreeBuffer serial port",
         DownloadOutcome::Failed,
         {".khd", ".khe"},
         1,
         SimLink::Real},
        {"port no longer writable",
         false,
         {},
         5,
         [&spareMaster] {
             // A terminal that can be purged but not written to.
             spareMaster = posix_openpt(O_RDWR | O_NOCTTY);
             // A failed assertion in here leaves only the lambda: the download goes on, and the
             // test is marked as failed.
             ASSERT_GE(spareMaster, 0);
             // The slave side can be opened only after grantpt and unlockpt have prepared it.
             ASSERT_EQ(grantpt(spareMaster), 0);
             ASSERT_EQ(unlockpt(spareMaster), 0);
             // Opened read-only, the slave still accepts a purge but refuses each write, so the
             // error comes from WriteBuffer and not from FreeBuffer. The master has to stay open
             // during the run, or the slave would be hung up. O_NOCTTY keeps it from becoming the
             // controlling terminal of the test.
             ReplacePort(open(ptsname(spareMaster), O_RDONLY | O_NOCTTY | O_NONBLOCK));
         },
         nullptr,
         "Error in WriteBuffer serial port",
         DownloadOutcome::Failed,
         {".khd", ".khe"},
         1,
         SimLink::Real},
        // A refused identification is 12 bytes long: it identifies nothing.
        {"short identification",
         false,
         {{2, FaultKind::Nak}},
         0,
         nullptr,
         nullptr,
         "Error in ReadBuffer serial port",
         DownloadOutcome::Failed,
         {},
         0},
        {"no port chosen",
         false,
         {},
         0,
         nullptr,
         [](LinkTarget& l) { l = SerialListTarget(-1, ""); },
         "Cannot open serial port",
         DownloadOutcome::LinkNotOpened,
         {},
         0},
        {"port that does not exist",
         false,
         {},
         0,
         nullptr,
         [](LinkTarget& l) { l = SerialDeviceTarget("/dev/ondravel-no-such-port"); },
         "Cannot open serial port",
         DownloadOutcome::LinkNotOpened,
         {},
         0,
         SimLink::Real},
        {"port number that is not a number",
         false,
         {},
         0,
         nullptr,
         [](LinkTarget& l) { l = SerialDeviceTarget("COM3x"); },
         InvalidIntegerText("COM3x"),
         DownloadOutcome::BadInput,
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps files, requests and boxes of one failure out of the
        // next.
        KazurFixture f(c.memory);
        f.link = c.link;
        f.faults = c.faults;
        // Has to be set before the run; cases without a hook pass 0 and an empty function.
        f.ui.atStep = c.hookStep;
        f.ui.onStep = c.hook;
        f.adjustLink = c.adjust;
        EXPECT_EQ(f.RunSerial(), c.outcome);
        // Stops the test when the number of boxes is wrong, since the next lines index the first
        // one.
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text, c.box);
        EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(f.ui.OpenWindows(), 0);
        EXPECT_FALSE(SentResetSpeed(f));
        Names files;
        for (const auto& name : f.Files()) {
            // Keeps only the extension, as the rest of the name differs from case to case.
            files.push_back(name.substr(name.rfind('.')));
        }
        EXPECT_EQ(files, c.files);
        if (c.memory) {
            EXPECT_EQ(ReadFile(f.Path(".vhe")), f.EventRingFile());
        } else if (!c.files.empty()) {
            // The events were complete before the fault, so their file has to be whole whatever
            // happened to the data.
            EXPECT_EQ(ReadFile(f.Path(".khe")), f.BlockFile(false, f.config.eventBlocks));
            EXPECT_EQ(ReadFile(f.Path(".khd")), f.BlockFile(true, c.dataLines));
        }
        // Bad input and a link that did not open both end the run before the first request.
        if (c.outcome != DownloadOutcome::Failed) {
            EXPECT_TRUE(f.requests.empty());
        }
        if (spareMaster >= 0) {
            // Closed only after the run is over, and set back to -1 so that the next case does not
            // close the same number again.
            close(spareMaster);
            spareMaster = -1;
        }
    }
}

TEST(KazurSerialDownload, NameThatCannotFitIsRefusedBeforeAnythingIsSent) {
    KazurFixture f(false);
    // Lengthens the folder path by 191 characters, the slash included, so the length of the whole
    // path is what gets refused.
    f.folder += "/" + std::string(190, 'n');
    EXPECT_EQ(f.RunSerial(), DownloadOutcome::BadInput);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    // Only the start is compared, because the temporary folder's name follows it.
    EXPECT_EQ(f.ui.messages[0].text.rfind("File name too long: ", 0), 0u);
    EXPECT_TRUE(f.requests.empty());
    EXPECT_TRUE(f.Files().empty());
}

TEST(KazurSerialDownload, TracesThePortAndTheConfigurationRequests) {
    TraceCapture trace;
    KazurFixture f(true);
    f.Choices().Event = false;
    f.Choices().Data = false;
    ASSERT_EQ(f.RunSerial(), DownloadOutcome::Completed);
    // Ends the capture before the console text is read.
    trace.Stop();
    const std::string console = trace.Console();
    EXPECT_NE(console.find("Local port: " + f.Link().Text + "\n"), std::string::npos);
    // The 256 GM requests and the 7 configuration GW requests; on this link not the GN request.
    size_t count = 0;
    // Searching on from at + 1 keeps the same match from being found again; npos ends the loop.
    for (size_t at = console.find("\n Prepared message: "); at != std::string::npos;
         at = console.find("\n Prepared message: ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 263u);
    // The literal is split after \x02 because a hex escape takes in all hex digits that follow,
    // and 01 would become part of it.
    EXPECT_NE(console.find("\n Prepared message: \x02"
                           "01GM0410008;=0\x03"),
              std::string::npos);
}

}  // namespace

}  // namespace ondravel

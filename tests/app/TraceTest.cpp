/*
 * Checks the debug trace at both places it goes to, the console and a file in the shared data
 * folder. TraceByte collects entries and writes them when a line is full or an end code comes;
 * TraceText, TraceFormat and TraceHeader write text. DebugMode switches the output, and the tests
 * flip it after TraceCapture is set up. Captured text is read before Stop() and compared after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/AppGlobals.h"
#include "base/Trace.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

// Puts a carriage return before each line feed and leaves those already there, so the console's
// "\n\r" becomes "\r\n\r" in the file.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// lstat reports a link itself and not its target. For a missing path the zeroed struct gives mode
// 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

struct DumpCase {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> calls;  // (value, code)
    std::string console;
};

// The closing call carries 0x99, a value no expected text contains, so an end code that also
// printed its byte would fail. With bytes at 0 only that call is left.
std::vector<std::pair<uint8_t, uint8_t>> Frame(int bytes, uint8_t value, uint8_t direction, uint8_t end) {
    std::vector<std::pair<uint8_t, uint8_t>> calls(static_cast<size_t>(bytes), {value, direction});
    calls.push_back({0x99, end});
    return calls;
}

// Forty bytes make lines of 17, 17 and 6. With exactly 17 the full line is already broken when the
// end code comes, so " ...\n\r" stands on a line of its own. An end code with nothing collected
// still writes its line end.
TEST(TraceByte, WritesSeventeenEntriesALineAndFlushesOnTheEndCodes) {
    const DumpCase cases[] = {
        {"40 sent, end", Frame(40, 0x5A, TraceSent, TraceEnd),
         Repeat("->5A", 17) + "\n\r" + Repeat("->5A", 17) + "\n\r" + Repeat("->5A", 6) + "\n\r"},
        {"17 received, continued", Frame(17, 0x0F, TraceReceived, TraceEndContinued),
         Repeat("<-0F", 17) + "\n\r ...\n\r"},
        {"empty, end", Frame(0, 0, TraceSent, TraceEnd), "\n\r"},
        {"empty, continued", Frame(0, 0, TraceSent, TraceEndContinued), " ...\n\r"},
        {"code above 3 acts as end", Frame(2, 0xC3, TraceReceived, 200), "<-C3<-C3\n\r"},
        {"two frames share a line until a flush",
         {{0x02, TraceSent}, {0x30, TraceSent}, {0x02, TraceReceived}, {0xFF, TraceReceived}, {0, TraceEnd}},
         "->02->30<-02<-FF\n\r"},
    };
    for (const DumpCase& c : cases) {
        // Each case has its own capture and ends with a flush, so neither text nor collected bytes
        // reach the next one.
        TraceCapture capture;
        for (const auto& call : c.calls) {
            TraceByte(call.first, call.second);
        }
        const std::string console = capture.Console();
        const std::string file = capture.File();
        capture.Stop();
        EXPECT_EQ(ShowLineEnds(console), ShowLineEnds(c.console)) << c.name;
        EXPECT_EQ(ShowLineEnds(file), ShowLineEnds(WithCrLf(c.console))) << c.name;
    }
}

TEST(TraceByte, KeepsCollectingWhileTheTraceIsOff) {
    TraceCapture capture;
    // Only the end code arrives with the trace on, yet both earlier bytes must appear.
    DebugMode = false;
    TraceByte(0x01, TraceSent);
    TraceByte(0x02, TraceReceived);
    DebugMode = true;
    TraceByte(0, TraceEnd);
    const std::string console = capture.Console();
    capture.Stop();
    EXPECT_EQ(console, "->01<-02\n\r");
}

TEST(TraceText, ConsoleGetsTheTextUnchangedAndTheFileCrLf) {
    TraceCapture capture;
    ASSERT_FALSE(FileExists(capture.CommonData().File("Tavimo")));
    TraceText("\nAllocate console ...");
    TraceText("Debug screen\n\r");
    TraceFormat("Local port: COM%u\n", 3u);
    const std::string console = capture.Console();
    const std::string file = capture.File();
    capture.Stop();
    EXPECT_EQ(console, "\nAllocate console ...Debug screen\n\rLocal port: COM3\n");
    EXPECT_EQ(ShowLineEnds(file),
              ShowLineEnds("\r\nAllocate console ...Debug screen\r\n\rLocal port: COM3\r\n"));
}

TEST(TraceText, AppendsToAnExistingFile) {
    TraceCapture capture;
    mkdir(capture.CommonData().File("Tavimo").c_str(), 0700);
    WriteFile(capture.FilePath(), "earlier run\r\n");
    TraceText("next\n");
    const std::string file = capture.File();
    capture.Stop();
    EXPECT_EQ(file, "earlier run\r\nnext\r\n");
    EXPECT_EQ(ModeOf(capture.CommonData().File("Tavimo")), 0700u) << "an existing folder is left as it is";
}

TEST(TraceText, MakesFolderAndFileForEveryUserWhateverTheUmask) {
    // The mask is in force before anything is made and until the trace has stopped. By itself it
    // would cut 0777 to 0700 and 0666 to 0600.
    const mode_t saved = umask(077);
    TraceCapture capture;
    TraceText("x");
    capture.Stop();
    umask(saved);
    EXPECT_EQ(ModeOf(capture.CommonData().File("Tavimo")), 01777u);
    EXPECT_EQ(ModeOf(capture.FilePath()), 0666u);
}

TEST(TraceText, DoesNotFollowALinkPlantedInTheSharedFolder) {
    TraceCapture capture;
    TempDir elsewhere;
    const std::string victim = elsewhere.File("victim");
    WriteFile(victim, "keep");
    mkdir(capture.CommonData().File("Tavimo").c_str(), 0777);
    ASSERT_EQ(symlink(victim.c_str(), capture.FilePath().c_str()), 0);
    // The link bears the trace file's own name, so an open that followed it would append here and
    // the victim would no longer read just "keep".
    TraceText("planted\n");
    capture.Stop();
    EXPECT_EQ(ReadFile(victim), "keep");
}

TEST(TraceText, WritesAndCreatesNothingWhenTheTraceIsOff) {
    TraceCapture capture;
    DebugMode = false;
    TraceText("\nAllocate console ...");
    // Forty bytes fill two lines of 17, so the writing of full lines is tried here as well as the
    // end code's flush.
    for (int i = 0; i < 40; ++i) {
        TraceByte(static_cast<uint8_t>(i), TraceSent);
    }
    TraceByte(0, TraceEnd);
    TraceHeader("Open port");
    TraceFormat("%s", "Free console");
    const std::string console = capture.Console();
    capture.Stop();
    EXPECT_EQ(console, "");
    // The empty listing shows that not even the Tavimo folder was made.
    EXPECT_TRUE(ListFolder(capture.CommonData().Path()).empty());
}

// tm_mon counts from 0, hence the 1 added: 5 March, 14:07:09 local time gives "03\05 14:07:09".
std::string HeaderStamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d\\%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

// Month first, a backslash, the time, two spaces, the text, two spaces, line feed.
TEST(TraceHeader, FlushesPendingBytesThenWritesTheStampedLine) {
    TraceCapture capture;
    const std::time_t before = std::time(nullptr);
    TraceByte(0x41, TraceReceived);
    TraceHeader("Send GI");
    TraceHeader("again");
    const std::time_t after = std::time(nullptr);
    const std::string console = capture.Console();
    capture.Stop();

    // The clock may tick between or during the calls, so each ordered pair of seconds from before
    // to after is tried. With one tick that makes three pairs; the second stamp is never earlier
    // than the first.
    bool matches = false;
    for (std::time_t first = before; first <= after; ++first) {
        for (std::time_t second = first; second <= after; ++second) {
            // The first "\n\r" ends the line of the pending byte. The second header has nothing
            // pending and still begins with "\n\r", as an end code on an empty line does.
            const std::string expected =
                "<-41\n\r " + HeaderStamp(first) + "  Send GI  \n\n\r " + HeaderStamp(second) + "  again  \n";
            matches = matches || console == expected;
        }
    }
    EXPECT_TRUE(matches) << ShowLineEnds(console);
}

}  // namespace

}  // namespace ondravel

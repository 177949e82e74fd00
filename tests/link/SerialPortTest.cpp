// The serial link on real pseudo-terminals: line settings, frames and their trace, answer lengths and
// checks, the read and write time-outs, and the speed negotiation against a UPS played by a thread. The
// read rule for a silent UPS and the rule of the speed negotiation run in memory on the virtual clock,
// where the waits they make cost nothing.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PtyPeer.h"
#include "ResponderPeer.h"
#include "link/Frames.h"
#include "link/SerialPortParameter.h"
#include "link/SystemEnvironment.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "upssim/core/InMemoryEnvironment.h"
#include "upssim/core/InMemoryUps.h"
#include "upssim/core/KazurUps.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

namespace {

using Clock = std::chrono::steady_clock;

// Real time on the steady clock, cut down to whole milliseconds: 2950.9 ms reads as 2950. Tests on
// the virtual clock take their times from the simulated UPS instead.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The count includes "." and ".." and the descriptor opendir itself holds, so the number alone
// means little. Compare two counts taken the same way: equal means that nothing was left open in
// between.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

// The code is an ASCII digit, not a number, and travels in byte 7 of the frame: '0' asks for 1200
// baud, '1' for 9600, '2' for 19200 and '5' for 115200.
Bytes SbRequest(uint8_t code) {
    Bytes frame(13);
    BuildSbRequest(frame.data(), code);
    return frame;
}

// A 140-byte block answer: payload bytes 7..134 and their sum in bytes 135..138.
Bytes BlockAnswer(bool goodSum) {
    Bytes frame(140, 0);
    frame[0] = Stx;
    frame[1] = '1';
    frame[2] = '0';
    frame[3] = 'H';
    frame[4] = 'R';
    // The payload is 128 bytes of at most 255, so the sum stays at or below 32640 and cannot wrap
    // in 16 bits. Each byte is cut to 8 bits before it is added: for i = 7, 259 becomes 3.
    uint16_t sum = 0;
    for (int i = 7; i < 135; ++i) {
        frame[i] = static_cast<uint8_t>(i * 37);
        sum = static_cast<uint16_t>(sum + frame[i]);
    }
    // The bad variant is off by exactly one, with length, frame bytes and payload unchanged, so a
    // read that rejects it can only have done so by comparing the sum.
    WriteWireWord(&frame[135], static_cast<uint16_t>(goodSum ? sum : sum + 1));
    frame[139] = Etx;
    return frame;
}

// Joins a link on the system's own port to a pseudo-terminal whose far end the test plays. Each
// test opens the link itself at the speed it needs; a test that fails halfway still has its port
// closed by TearDown.
class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs against an empty path.
        // TearDown still runs, which is harmless because closing an unopened link succeeds.
        ASSERT_FALSE(peer.DevicePath().empty());
        link.PortName = peer.DevicePath();
    }
    void TearDown() override { link.Close(); }

    PtyPeer peer;
    SystemLinkEnvironment machine;
    // Must stay below the environment it is built on: members are constructed in the order they
    // are declared and destroyed in reverse, so the link goes first.
    SerialPortParameter link{ProcessTrace(), machine};
};

// With speed index 2 the baud rate index picks the fast speed: 0 gives 19200 and 1 gives 115200.
// The pairs (5, 0) and (-1, 7) show that values outside the usual ones also end at a fast speed
// instead of failing.
TEST_F(SerialPortTest, OpenSetsARawLineAtTheSpeedOfTheIndex) {
    struct Case {
        int speedIndex;
        int baudrateIndex;
        int baud;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, 1200}, {1, 0, 9600}, {2, 0, 19200}, {5, 0, 19200}, {2, 1, 115200}, {-1, 7, 115200}}) {
        // Folds both indices into one label that differs for every case: (2, 1) shows as 21 and
        // (-1, 7) as -3.
        SCOPED_TRACE(c.speedIndex * 10 + c.baudrateIndex);
        link.BaudrateIndex = c.baudrateIndex;
        ASSERT_TRUE(link.Open(c.speedIndex));
        // The far end reports what was really set on the terminal, while CurrentBaud is the link's
        // own account of it. Both are compared because either could go wrong alone.
        EXPECT_EQ(peer.Baud(), c.baud);
        EXPECT_EQ(link.CurrentBaud(), c.baud);
        termios tio{};
        ASSERT_EQ(tcgetattr(link.PortHandle, &tio), 0);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        // The frames carry binary data. Software flow control would swallow 0x11 and 0x13, and
        // ICRNL would turn a received 0x0D into 0x0A, changing the payload and its sum.
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        // ICANON would hold bytes back until a line end, ECHO would send the answer back to the
        // UPS, and ISIG would by default take 0x03, the ETX that ends every frame, as the
        // interrupt character.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        // With VMIN and VTIME both 0 a read returns at once with whatever is there, even nothing.
        // The time limits of a transfer therefore have to come from the link, not from the
        // terminal driver.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
        EXPECT_TRUE(link.Close());
        EXPECT_EQ(link.PortHandle, -1);
    }
}

TEST_F(SerialPortTest, ReopeningReplacesThePortWithEmptyQueues) {
    ASSERT_TRUE(link.Open(0));
    peer.Write(ShortAnswer("SB"));  // bytes of an earlier exchange, waiting when the port is reopened
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Counted while the first opening is still in place. An equal count after the second Open,
    // with no Close between them, proves that the old descriptor was given up.
    const int before = OpenDescriptors();
    ASSERT_TRUE(link.Open(1));
    EXPECT_EQ(OpenDescriptors(), before);
    // Starts at -1 so that the 0 checked below can only have been written by the ioctl. The pause
    // above matters too: without it the bytes might not have reached the queue that reopening must
    // empty.
    int waiting = -1;
    ASSERT_EQ(ioctl(link.PortHandle, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
}

// The three paths fail at different stages: a missing file cannot be opened, a plain file opens
// but refuses terminal settings, and an empty name fails without a trace line. The plain file is
// the one where a descriptor could be left behind.
TEST(SerialPortOpen, FailureLeavesNothingOpenAndTracesWhy) {
    TempDir dir;
    WriteFile(dir.File("plain"), "not a terminal");
    struct Case {
        std::string path;
        std::string line;  // empty: no line
    };
    for (const Case& c :
         std::vector<Case>{{dir.File("no-such-tty"),
                            "Serial Error Open " + dir.File("no-such-tty") + ": No such file or directory"},
                           {dir.File("plain"),
                            "Serial Error Open " + dir.File("plain") + ": Inappropriate ioctl for device"},
                           {"", ""}}) {
        SCOPED_TRACE(c.path);
        // Taken before the capture starts and compared after it stops, so that anything the
        // capture itself holds open is not mistaken for a leaked port.
        const int before = OpenDescriptors();
        TraceCapture trace;
        SystemLinkEnvironment machine;
        SerialPortParameter link{ProcessTrace(), machine};
        link.PortName = c.path;
        EXPECT_FALSE(link.Open(1));
        EXPECT_FALSE(link.Connect(false));
        EXPECT_EQ(link.PortHandle, -1);
        trace.Stop();
        EXPECT_EQ(OpenDescriptors(), before);
        if (c.line.empty()) {
            EXPECT_EQ(trace.Console(), "");
        } else {
            // The console holds the output of both Open and Connect, so the line is searched for
            // instead of being compared with the whole text.
            EXPECT_NE(trace.Console().find(c.line), std::string::npos) << trace.Console();
        }
    }
}

TEST_F(SerialPortTest, ExchangeTracesTheRequestAndTheAnswer) {
    TraceCapture trace;
    ASSERT_TRUE(link.Open(1));
    const Bytes request = SbRequest('1');
    // Emptying the queues, writing, then reading is the order of an exchange. Emptying after the
    // write could throw away an answer that has already come in.
    ASSERT_TRUE(link.FreeBuffer());
    ASSERT_TRUE(link.WriteBuffer(request.data(), static_cast<unsigned>(request.size())));
    EXPECT_EQ(peer.Read(1000), request);

    const Bytes answer = ShortAnswer("SB");
    peer.Write(answer);
    uint8_t buffer[140] = {};
    int count = 0;
    // 140 is the length hoped for and 12 the other length accepted, so a short answer to a block
    // request is a success and count tells which of the two came.
    ASSERT_TRUE(link.ReadBuffer(buffer, &count, 140, 12, CheckKind::Kazur));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(Bytes(buffer, buffer + 12), answer);

    const std::string console = trace.Console();
    const size_t sent = console.find("  sent 13 bytes: \n  \n");
    const size_t received = console.find("  received 12 bytes: \n  \n");
    ASSERT_NE(sent, std::string::npos) << ShowLineEnds(console);
    ASSERT_NE(received, std::string::npos) << ShowLineEnds(console);
    // The separator is four characters long (line end, two spaces, line end), so adding 4 gives
    // the place where the dump must begin, with nothing between the heading and its bytes.
    EXPECT_EQ(console.find(DumpLines(request, "->", false)), console.find("\n  \n", sent) + 4);
    EXPECT_EQ(console.find(DumpLines(answer, "<-", true)), console.find("\n  \n", received) + 4);
    EXPECT_EQ(console.find("Serial Error"), std::string::npos);
}

TEST_F(SerialPortTest, ResetSpeedSendsTheSbBackTo1200AndReadsNothing) {
    ASSERT_TRUE(link.Open(2));
    EXPECT_TRUE(link.ResetSpeed());
    const Bytes expected = {0x02, 0x30, 0x31, 0x53, 0x42, 0x30, 0x31, 0x30, 0x3F, 0x37, 0x32, 0x36, 0x03};
    EXPECT_EQ(peer.Read(1000), expected);
    peer.Write(ShortAnswer("SB"));
    uint8_t buffer[12];
    int count = 0;
    EXPECT_TRUE(link.ReadBuffer(buffer, &count, 12, 12, CheckKind::Kazur));  // the answer is still waiting
    // The request asks the UPS to go back to 1200 baud, but the port itself stays open at its old
    // speed.
    EXPECT_EQ(link.CurrentBaud(), 19200);
}

TEST_F(SerialPortTest, AnswerLengthsAndChecksDecideTheRead) {
    Bytes thirteen = ShortAnswer("HR");
    thirteen.push_back('x');
    Bytes badCrc = ShortAnswer("GI");
    // Byte 8 is the second of the four CRC characters in bytes 7 to 10. Flipping one bit keeps the
    // length right, so only the CRC check can reject the answer.
    badCrc[8] ^= 1;
    struct Case {
        const char* name;
        Bytes answer;
        int expected;
        int alternative;
        CheckKind checkKind;
        bool ok;
        std::string line;  // trace text that must appear (on failure)
    };
    // Length is judged first: 13 bytes match neither 140 nor 12 and fail with the expected length
    // in brackets. The 68 bytes of 0x5A are no valid frame at all, yet pass under the Kazur check,
    // because an answer of that length is accepted on its length alone.
    const std::vector<Case> cases = {
        {"short answer of a block read", ShortAnswer("HR"), 140, 12, CheckKind::Kazur, true, ""},
        {"block", BlockAnswer(true), 140, 12, CheckKind::Kazur, true, ""},
        {"block with a wrong sum", BlockAnswer(false), 140, 12, CheckKind::Kazur, false,
         "BAD Checksum: Suma: "},
        {"thirteen bytes", thirteen, 140, 12, CheckKind::Kazur, false,
         "Serial Error: Number of readed byte 13 [140]"},
        {"short answer with a wrong CRC", badCrc, 12, 12, CheckKind::Kazur, false, "Serial Error: bad CRC"},
        {"identification, never tested", Bytes(68, 0x5A), 68, 12, CheckKind::Kazur, true, ""},
        {"one byte, no check", Bytes{0x7E}, 1, 12, CheckKind::None, true, ""},
    };
    ASSERT_TRUE(link.Open(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        // All cases share one open port, so bytes left by a failed case must be dropped before the
        // next answer is written.
        ASSERT_TRUE(link.FreeBuffer());
        peer.Write(c.answer);
        std::vector<uint8_t> buffer(200, 0);
        // A value no answer here can have: finding it again after a failed read proves that count
        // is written on success only.
        int count = 777;
        EXPECT_EQ(link.ReadBuffer(buffer.data(), &count, c.expected, c.alternative, c.checkKind), c.ok);
        EXPECT_EQ(count, c.ok ? static_cast<int>(c.answer.size()) : 777);
        trace.Stop();
        if (!c.line.empty()) {
            EXPECT_NE(trace.Console().find(c.line), std::string::npos) << ShowLineEnds(trace.Console());
        }
        // This ties the trace to the result in both directions: a good read leaves no error line,
        // and each failing one does, including the wrong sum, whose own text is a different line.
        EXPECT_EQ(trace.Console().find("Serial Error") == std::string::npos, c.ok);
    }
}

// The read rule alone: a UPS in memory that never answers, timed on its virtual clock.
TEST(SerialPortReadRule, SilentUpsEndsTheReadByTheTimeRules) {
    // Waiting for 12 bytes runs into the limit of about 3000 ms and traces a time-out. Waiting for
    // a single byte ends after about 2000 ms and is reported as a wrong length, 0 instead of 1.
    struct Case {
        int expected;
        long atLeastMs;
        long atMostMs;
        std::string line;
    };
    SimOptions options;
    options.personality = "kazur-block";
    InMemoryUps ups(options);
    SerialPortParameter link{ProcessTrace(), ups.Link()};
    link.PortName = "/dev/ttyUPSSIM0";
    ASSERT_TRUE(link.Open(1));
    // No request is written before the read, so the UPS has nothing to answer.
    for (const Case& c : std::vector<Case>{{12, 2950, 4500, "Serial Error Timeout ReadFile: 0"},
                                           {1, 1950, 2900, "Serial Error: Number of readed byte 0 [1]"}}) {
        SCOPED_TRACE(c.expected);
        TraceCapture trace;
        uint8_t buffer[16];
        int count = 5;
        const auto start = ups.Elapsed();
        EXPECT_FALSE(link.ReadBuffer(buffer, &count, c.expected, 12, CheckKind::Kazur));
        const long elapsed = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(ups.Elapsed() - start).count());
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_LE(elapsed, c.atMostMs);
        EXPECT_EQ(count, 5);
        trace.Stop();
        // Compared whole, not searched: a silent UPS gives this one line and no dump.
        EXPECT_EQ(trace.Console(), c.line);
    }
    link.Close();
}

TEST_F(SerialPortTest, AnswerTricklingPastTheLimitIsAbandonedAndTheNextExchangeIsClean) {
    ASSERT_TRUE(link.Open(1));
    TraceCapture trace;
    // A byte every 700 ms never leaves a 1000 ms pause, so only the 3000 ms limit ends the read; the
    // bytes after it must not be taken for the next answer.
    std::thread trickle([this] {
        // The bytes leave at about 0, 700, 1400, 2100, 2800 and 3500 ms, so five come before the
        // 3000 ms limit and the sixth after the read has given up.
        for (int i = 0; i < 6; ++i) {
            peer.Write(Bytes{static_cast<uint8_t>('a' + i)});
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    });
    uint8_t buffer[140];
    int count = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(link.ReadBuffer(buffer, &count, 140, 12, CheckKind::Kazur));
    EXPECT_GE(MsSince(start), 2950);
    // Waiting for the thread makes sure the late byte is already queued when FreeBuffer runs.
    // Checks between the thread's start and this join must not be ASSERTs: returning with the
    // thread still joinable would end the whole program.
    trickle.join();
    EXPECT_NE(trace.Console().find("Serial Error Timeout ReadFile: 0"), std::string::npos);

    const Bytes request = SbRequest('1');
    // Without this the late byte would stand in front of the 12-byte answer, and the next read
    // would get 13 bytes.
    ASSERT_TRUE(link.FreeBuffer());
    ASSERT_TRUE(link.WriteBuffer(request.data(), 13));
    peer.Write(ShortAnswer("SB"));
    EXPECT_TRUE(link.ReadBuffer(buffer, &count, 12, 12, CheckKind::Kazur));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(Bytes(buffer, buffer + 12), ShortAnswer("SB"));
}

TEST_F(SerialPortTest, WriteThatCannotDrainIsAbandonedAtTheLimit) {
    ASSERT_TRUE(link.Open(2));
    // Nobody reads the other side: the pseudo-terminal's queue fills and the write cannot finish.
    const Bytes flood(150000, 0x55);
    TraceCapture trace;
    const auto start = Clock::now();
    EXPECT_FALSE(link.WriteBuffer(flood.data(), static_cast<unsigned>(flood.size())));
    const long elapsed = MsSince(start);
    EXPECT_GE(elapsed, 2950);
    EXPECT_LE(elapsed, 10000);  // includes tracing the flood before it goes out
    EXPECT_NE(trace.Console().find("Serial Error Timeout WriteFile: 0"), std::string::npos);
    // The port stays usable: the queue was emptied and a request goes out again.
    peer.Read(300);
    // The Read just above takes what got through of the flood; otherwise those bytes would come
    // before the request in the comparison below.
    const Bytes request = SbRequest('1');
    EXPECT_TRUE(link.WriteBuffer(request.data(), 13));
    EXPECT_EQ(peer.Read(1000), request);
}

TEST_F(SerialPortTest, HungUpPeerFailsAtOnceWithTheSystemError) {
    ASSERT_TRUE(link.Open(1));
    peer.Hangup();
    TraceCapture trace;
    uint8_t buffer[16];
    int count = 3;
    const auto start = Clock::now();
    EXPECT_FALSE(link.ReadBuffer(buffer, &count, 12, 12, CheckKind::Kazur));
    // Well under the 2000 and 3000 ms waits for a silent UPS, so a hang-up must be seen as an
    // error and not waited out. The 5 in the trace lines is EIO.
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(count, 3);
    const Bytes request = SbRequest('1');
    EXPECT_FALSE(link.WriteBuffer(request.data(), 13));
    trace.Stop();
    EXPECT_NE(trace.Console().find("Serial Error ReadFile: 5"), std::string::npos) << trace.Console();
    EXPECT_NE(trace.Console().find("Serial Error WriteFile: 5"), std::string::npos) << trace.Console();
}

// With no port open, each transfer reports system error 9, EBADF, and leaves count alone. Close
// succeeds even when repeated, so clean-up code may call it without checking.
TEST(SerialPortClosed, EveryTransferFailsWithItsLineAndCloseIsHarmless) {
    TraceCapture trace;
    SystemLinkEnvironment machine;
    SerialPortParameter link{ProcessTrace(), machine};
    uint8_t buffer[16] = {};
    int count = 4;
    EXPECT_FALSE(link.FreeBuffer());
    EXPECT_FALSE(link.WriteBuffer(buffer, 6));
    EXPECT_FALSE(link.ReadBuffer(buffer, &count, 12, 12, CheckKind::Kazur));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(link.Close());
    EXPECT_TRUE(link.Close());
    trace.Stop();
    const std::string console = trace.Console();
    for (const char* line :
         {"Serial Error: Free Buffer 9", "Serial Error WriteFile: 9", "Serial Error ReadFile: 9"}) {
        EXPECT_NE(console.find(line), std::string::npos) << line;
    }
}

// A KAZUR UPS for the negotiation: answers only at the speed it listens at, agrees to (or refuses)
// an SB request and then listens at the speed asked for, and answers GI with 68 bytes.
struct ListeningUps {
    // The speed it listens at now, which an accepted SB request changes for the following
    // requests. 0 matches no line speed and so makes a UPS that is silent throughout.
    int baud;
    bool refuse;

    Bytes operator()(const Bytes& request, int lineBaud) {
        // A request at the wrong speed gets no answer at all, as opposed to a refusal, which is an
        // answer. The length test also guards the reads of bytes 3, 4 and 7 below.
        if (lineBaud != baud || request.size() < 12) {
            return {};
        }
        if (request[3] == 'S' && request[4] == 'B') {
            // A refusal leaves the speed as it was and answers with the 0x15 form, so the caller
            // learns that the UPS does hear it at this speed.
            if (!refuse) {
                static const std::vector<std::pair<uint8_t, int>> speeds = {
                    {'0', 1200}, {'1', 9600}, {'2', 19200}, {'5', 115200}};
                for (const auto& s : speeds) {
                    if (s.first == request[7]) {
                        baud = s.second;
                    }
                }
            }
            return ShortAnswer("SB", refuse);
        }
        if (request[3] == 'G' && request[4] == 'I') {
            // Only the length and the two end bytes are made up properly; no CRC is needed, since
            // the link does not test a 68-byte identification.
            Bytes answer(68, '0');
            answer[0] = Stx;
            answer[67] = Etx;
            return answer;
        }
        return {};
    }
};

// Connect tries the SB request at 1200, then at 9600, and last a GI at the fast speed. The first
// answer ends the search: agreement moves the line to the new speed, refusal keeps the present
// one. Without the wish it asks for 9600, with it for 19200 or 115200 by the baud rate index.
TEST(SerialPortConnect, NegotiatesTheSpeedWithTheUps) {
    struct Step {
        char request;  // SB speed code, or 'G' for GI
        int baud;
    };
    struct Case {
        const char* name;
        int upsBaud;  // 0: silent at every speed
        bool refuse;
        bool wish;
        int baudrateIndex;
        bool ok;
        int finalBaud;
        std::vector<Step> steps;
    };
    // In the refusal case '2' goes unheard at 1200 and is refused at 9600, so the line stays at
    // 9600. In the next one the UPS is already at 19200, so both requests for 9600 go unheard and
    // the GI finds it there, although the fast speed was not wished for.
    const std::vector<Case> cases = {
        {"moved from 1200 to 9600", 1200, false, false, 0, true, 9600, {{'1', 1200}}},
        {"moved from 1200 to 19200", 1200, false, true, 0, true, 19200, {{'2', 1200}}},
        {"moved from 1200 to 115200", 1200, false, true, 1, true, 115200, {{'5', 1200}}},
        {"refusal at 9600 keeps 9600", 9600, true, true, 0, true, 9600, {{'2', 1200}, {'2', 9600}}},
        {"only the fast speed answers",
         19200,
         false,
         false,
         0,
         true,
         19200,
         {{'1', 1200}, {'1', 9600}, {'G', 19200}}},
        {"nothing answers", 0, false, true, 1, false, 0, {{'5', 1200}, {'5', 9600}, {'G', 115200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The negotiation's rule, on the virtual clock: the UPS in memory hears each request at the
        // speed the line had when it was sent.
        ResponderPeer peer(ListeningUps{c.upsBaud, c.refuse});
        // The clock and the peer are declared before the environment made on them, and the link
        // last, so that each outlives what uses it.
        VirtualClock clock;
        InMemoryEnvironment environment(clock, peer);
        SerialPortParameter link{ProcessTrace(), environment};
        link.PortName = "/dev/ttyUPSSIM0";
        link.BaudrateIndex = c.baudrateIndex;
        EXPECT_EQ(link.Connect(c.wish), c.ok);
        // Copied before the probe below is sent, so that the steps compared at the end hold only
        // what Connect itself sent.
        const auto requests = peer.Requests();
        if (c.ok) {
            EXPECT_GE(link.PortHandle, 0);
            EXPECT_EQ(link.CurrentBaud(), c.finalBaud);
            // The line's speed as the UPS hears it: that of one more request.
            const Bytes probe = SbRequest('0');
            ASSERT_TRUE(link.WriteBuffer(probe.data(), static_cast<unsigned>(probe.size())));
            ASSERT_EQ(peer.Requests().size(), requests.size() + 1);
            EXPECT_EQ(peer.Requests().back().baud, c.finalBaud);
        } else {
            EXPECT_EQ(link.PortHandle, -1);
        }
        // Fatal on purpose: the loop indexes the expected steps by the number of requests heard
        // and would run past their end if more had come.
        ASSERT_EQ(requests.size(), c.steps.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].baud, c.steps[i].baud) << i;
            if (c.steps[i].request == 'G') {
                EXPECT_EQ(requests[i].bytes, Bytes(GiRequest, GiRequest + GiRequestLength)) << i;
            } else {
                EXPECT_EQ(requests[i].bytes, SbRequest(static_cast<uint8_t>(c.steps[i].request))) << i;
            }
        }
        link.Close();
    }
}

// The same negotiation and an identification exchange against the simulated UPS that other tests and
// the command-line program use.
TEST(SerialPortWithSimulator, MovesTheUpsAndReadsItsIdentification) {
    for (int baudrateIndex : {0, 1}) {
        SCOPED_TRACE(baudrateIndex);
        KazurUpsConfig config;
        // Listening at 1200 only makes the first SB request succeed, so the whole run has exactly
        // three requests: SB, GI and the reset.
        config.listenBauds = {1200};
        auto ups = std::make_unique<KazurUps>(config);
        // Has to be taken now: the next statement moves the UPS into the simulator and leaves this
        // pointer empty.
        const Bytes identification = ups->IdentificationAnswer();
        Simulator simulator(std::move(ups), {});
        ASSERT_TRUE(simulator.StartPty());
        SystemLinkEnvironment machine;
        SerialPortParameter link{ProcessTrace(), machine};
        link.PortName = simulator.DevicePath();
        link.BaudrateIndex = baudrateIndex;
        ASSERT_TRUE(link.Connect(true));
        EXPECT_EQ(link.CurrentBaud(), baudrateIndex == 0 ? 19200 : 115200);
        uint8_t answer[68] = {};
        int count = 0;
        ASSERT_TRUE(link.FreeBuffer());
        ASSERT_TRUE(link.WriteBuffer(GiRequest, GiRequestLength));
        ASSERT_TRUE(link.ReadBuffer(answer, &count, 68, 12, CheckKind::Kazur));
        EXPECT_EQ(Bytes(answer, answer + count), identification);
        EXPECT_TRUE(link.ResetSpeed());
        // ResetSpeed does not wait for an answer, so the simulator's side may not have read the
        // request yet. This gives it up to 200 times 10 ms, about 2 seconds, before the port is
        // closed.
        for (int i = 0; i < 200 && simulator.RequestCount() < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        link.Close();
        simulator.Stop();
        const auto requests = simulator.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[2], SbRequest('0'));
    }
}

}  // namespace

}  // namespace ondravel

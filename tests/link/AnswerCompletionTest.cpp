// When an answer shorter than expected is complete: the form of a whole short answer, and the moment
// the serial read and the network gathering take it, against the simulated UPS in memory, timed on its
// virtual clock (the rule is the link's, not the system's). A whole short answer is taken after a short
// guard; anything else waits out the quiet gap and is judged as before.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"
#include "link/NetworkExchange.h"
#include "link/NetworkPortParameter.h"
#include "link/SerialPortParameter.h"
#include "support/TraceCapture.h"
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

namespace {

// A short answer taken after its guard ends far below the 1000 ms quiet gap; one that waits out the gap
// cannot end before it.
constexpr long TakenPromptlyMs = 400;
constexpr long WaitedOutGapMs = 950;

// The simulated time that passed on the UPS's clock since `start`.
long MsSince(const InMemoryUps& ups, std::chrono::nanoseconds start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ups.Elapsed() - start).count());
}

// A KAZUR answer frame: STX, "10", the command, the payload length in wire digits, the payload, the
// CRC of bytes 1..length-6 and ETX.
Bytes KazurFrame(const char* command, const Bytes& payload) {
    const int n = static_cast<int>(payload.size());
    Bytes frame(12 + payload.size(), 0);
    frame[0] = Stx;
    frame[1] = '1';
    frame[2] = '0';
    frame[3] = static_cast<uint8_t>(command[0]);
    frame[4] = static_cast<uint8_t>(command[1]);
    frame[5] = static_cast<uint8_t>(0x30 + (n >> 4));
    frame[6] = static_cast<uint8_t>(0x30 + (n & 0xF));
    std::copy(payload.begin(), payload.end(), frame.begin() + 7);
    SealRequest(frame.data(), n);
    return frame;
}

Bytes Changed(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST(ShortAnswerForm, KnowsAWholeShortAnswerByItsForm) {
    const Bytes closing = KazurFrame("HR", {});
    Bytes nak = closing;
    nak[3] = Nak;
    SealRequest(nak.data(), 0);
    Bytes block = KazurFrame("HR", Bytes(128, 0x41));
    Bytes thirteen = closing;
    thirteen.push_back(0x20);
    const ShortAnswerForm kazur12 = ShortAnswerForm::KazurFrame(12);
    const ShortAnswerForm refusal = ShortAnswerForm::SingleByte(0xB0);
    struct Case {
        const char* name;
        ShortAnswerForm form;
        Bytes bytes;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"closing answer", kazur12, closing, true},
        {"refusal (NAK)", kazur12, nak, true},
        {"28-byte frame of its own length", ShortAnswerForm::KazurFrame(28), KazurFrame("GE", Bytes(16, '7')),
         true},
        {"wrong check word", kazur12, Changed(closing, 9, closing[9] ^ 1), false},
        {"no start byte", kazur12, Changed(closing, 0, 0x00), false},
        {"no end byte", kazur12, Changed(closing, 11, 0x20), false},
        {"length field not 00", kazur12, Changed(closing, 6, '1'), false},
        {"first 12 bytes of a block", kazur12, Bytes(block.begin(), block.begin() + 12), false},
        {"one byte more", kazur12, thirteen, false},
        {"one byte fewer", kazur12, Bytes(closing.begin(), closing.end() - 1), false},
        {"VORNE refusal", refusal, Bytes{0xB0}, true},
        {"another single byte", refusal, Bytes{0x00}, false},
        {"refusal byte and more", refusal, Bytes{0xB0, 0x00}, false},
        {"no form: a frame", ShortAnswerForm(), closing, false},
        {"no form: a byte", ShortAnswerForm(), Bytes{0xB0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.form.IsWhole(c.bytes.data(), static_cast<int>(c.bytes.size())), c.whole);
        const AnswerCompletion completion{c.form, 1000, 7};
        EXPECT_EQ(completion.WaitForMoreMs(c.bytes.data(), static_cast<int>(c.bytes.size())),
                  c.whole ? 7 : 1000);
    }
}

TEST(ShortAnswerForm, SerialGuardIsAFewCharacterTimesAtTheLineSpeed) {
    struct Case {
        int baud;
        int guardMs;
    };
    for (const Case& c : std::vector<Case>{{1200, 34}, {9600, 5}, {19200, 5}, {115200, 5}, {0, 5}}) {
        SCOPED_TRACE(c.baud);
        EXPECT_EQ(SerialGuardMs(c.baud), c.guardMs);
    }
}

// One exchange with the simulated UPS, and what must come of it over each link.
struct ExchangeCase {
    const char* name;
    bool vorne;
    bool reportsVersion;  // KAZUR GE answered with 28 bytes, else with the 12-byte answer
    Bytes request;
    std::vector<Fault> faults;
    bool paced;    // serial: at 1200 baud, a character every 8.3 ms; network: at 9600 baud
    int expected;  // and alternative:
    int alternative;
    // Serial read: the result, the count when it succeeds, a trace line when it fails.
    bool serialOk;
    std::string serialLine;
    // Network gathering: the count.
    int networkCount;
    bool waitsOutGap;  // false: taken within TakenPromptlyMs
};

Bytes HrRequest(int selector) {
    Bytes frame(13);
    BuildHrRequest(frame.data(), static_cast<uint8_t>(selector));
    return frame;
}

Bytes GeRequest() {
    Bytes frame(12);
    BuildGeRequest(frame.data());
    return frame;
}

const Bytes VorneBlockRequest = {0xB0, 0x72, 0x00, 0x00, 0x22};

std::vector<ExchangeCase> ExchangeCases() {
    const std::vector<Fault> none;
    return {
        {"closing HR answer", false, true, HrRequest(1), none, false, 140, 12, true, "", 12, false},
        {"NAK", false, true, HrRequest(1), {{1, FaultKind::Nak}}, false, 140, 12, true, "", 12, false},
        {"12-byte GE answer", false, false, GeRequest(), none, false, 28, 12, true, "", 12, false},
        {"VORNE refusal of the new memory protocol", true, true, VorneBlockRequest, none, false, 130, 1, true,
         "", 1, false},
        {"12-byte frame and one byte more",
         false,
         true,
         HrRequest(1),
         {{1, FaultKind::WrongLength, 13}},
         false,
         140,
         12,
         false,
         "Serial Error: Number of readed byte 13 [140]",
         13,
         true},
        {"12-byte frame and one byte more, a character apart",
         false,
         true,
         HrRequest(1),
         {{1, FaultKind::WrongLength, 13}},
         true,
         140,
         12,
         false,
         "Serial Error: Number of readed byte 13 [140]",
         13,
         true},
        {"12-byte answer with a bad check word",
         false,
         false,
         GeRequest(),
         {{1, FaultKind::CorruptCheck}},
         false,
         28,
         12,
         false,
         "Serial Error: bad CRC",
         12,
         true},
        {"block split after its 12th byte",
         false,
         true,
         HrRequest(1),
         {{1, FaultKind::Split, 12}},
         false,
         140,
         12,
         true,
         "",
         140,
         false},
    };
}

SimOptions OptionsFor(const ExchangeCase& c, bool network) {
    SimOptions options;
    options.personality = c.vorne ? "vorne" : "kazur-block";
    options.vorne.newProtocol = false;
    options.kazur.eventBlocks = c.faults.empty() || c.faults[0].kind != FaultKind::Split ? 0 : 1;
    options.kazur.reportsVersion = c.reportsVersion;
    options.kazur.listenBauds = {c.paced ? 1200 : 115200};
    options.faults = c.faults;
    options.paced = !network && c.paced;
    options.networkBaud = network && c.paced ? 9600 : 0;
    return options;
}

void ExpectTiming(const ExchangeCase& c, long elapsedMs) {
    if (c.waitsOutGap) {
        EXPECT_GE(elapsedMs, WaitedOutGapMs);
    } else {
        EXPECT_LT(elapsedMs, TakenPromptlyMs);
    }
}

TEST(ShortAnswerTaken, OverTheSerialLink) {
    for (const ExchangeCase& c : ExchangeCases()) {
        SCOPED_TRACE(c.name);
        InMemoryUps ups(OptionsFor(c, false));
        SerialPortParameter link{ProcessTrace(), ups.Link()};
        link.PortName = "/dev/ttyUPSSIM0";
        link.BaudrateIndex = 1;
        ASSERT_TRUE(link.Open(c.paced ? 0 : 2));
        ASSERT_TRUE(link.FreeBuffer());
        ASSERT_TRUE(link.WriteBuffer(c.request.data(), static_cast<unsigned>(c.request.size())));
        TraceCapture trace;
        uint8_t buffer[200] = {};
        int count = -1;
        const auto start = ups.Elapsed();
        const bool ok = c.vorne
                            ? link.ReadBuffer(buffer, &count, c.expected, c.alternative, CheckKind::None,
                                              ShortAnswerForm::SingleByte(0xB0))
                            : link.ReadBuffer(buffer, &count, c.expected, c.alternative, CheckKind::Kazur);
        const long elapsed = MsSince(ups, start);
        trace.Stop();
        link.Close();
        EXPECT_EQ(ok, c.serialOk);
        if (c.serialOk) {
            EXPECT_EQ(count, c.networkCount);
        } else {
            EXPECT_EQ(count, -1);
            EXPECT_NE(trace.Console().find(c.serialLine), std::string::npos) << ShowLineEnds(trace.Console());
        }
        ExpectTiming(c, elapsed);
    }
}

TEST(ShortAnswerTaken, OverTheNetworkLink) {
    for (const ExchangeCase& c : ExchangeCases()) {
        SCOPED_TRACE(c.name);
        InMemoryUps ups(OptionsFor(c, true));
        NetworkPortParameter link{ProcessTrace(), ups.Link()};
        ASSERT_EQ(link.Startup(), 0);
        link.Port = 34000;
        std::snprintf(link.IpAddress, sizeof(link.IpAddress), "127.0.0.1");
        ASSERT_TRUE(link.Connect());
        link.ReceiveLimitMs = 5000;
        link.Send(c.request.data(), static_cast<int>(c.request.size()));
        std::vector<uint8_t> buffer(NetworkBufferSize, 0);
        int count = -1;
        const ShortAnswerForm form =
            c.vorne ? ShortAnswerForm::SingleByte(0xB0) : ShortAnswerForm::KazurFrame(c.alternative);
        const auto start = ups.Elapsed();
        EXPECT_EQ(ReceiveAnswer(link, buffer.data(), &count, c.expected, form), 0);
        const long elapsed = MsSince(ups, start);
        link.Close();
        EXPECT_EQ(count, c.networkCount);
        ExpectTiming(c, elapsed);
    }
}

}  // namespace

}  // namespace ondravel

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/Frames.h"
#include "support/TraceCapture.h"

namespace ondravel {

namespace {

using Bytes = std::vector<uint8_t>;

// Skips blanks and takes two characters at a time as one byte. The digits must come in pairs: a
// lone last digit would draw the terminator into its pair, and the step of two would then carry p
// beyond the end of the text.
Bytes Hex(const char* text) {
    Bytes out;
    for (const char* p = text; *p != '\0';) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoul(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(Crc, MatchesTheWorkedValueWhateverTheStartByte) {
    // Byte 0 counts toward the length of 10 but must not influence the result, so the same value
    // is expected for each start byte.
    for (uint8_t start : {0x00, 0x02, 0xFF}) {
        Bytes frame = Text("?123456789");
        frame[0] = start;
        EXPECT_EQ(ComputeCrc(frame.data(), 10), 0x63D0) << int{start};
    }
    // The fixed GI check word is the plain sum of "01GI00", not its CRC.
    EXPECT_EQ(ComputeCrc(GiRequest, 7), 0x20A2);
    // Without the start byte the sum is 0x30 + 0x31 + 0x47 + 0x49 + 0x30 + 0x30 = 0x151, which the
    // frame carries as the digits 0, 1, 5, 1.
    EXPECT_EQ(ReadCheckWord(GiRequest + 7), 0x151);
}

struct BuiltRequest {
    const char* name;
    // The comma operator in the lambdas runs the builder first and then yields the length, so the
    // length is the test's own figure and not one reported by the builder.
    std::function<int(uint8_t*)> build;  // returns the length
    const char* expected;
};

TEST(Requests, AreBuiltByteForByte) {
    // In these frames the two digits after the command equal the number of characters between them
    // and the check word. GW has 07: two single characters and five address digits, which makes 12
    // + 7 = 19 bytes. Address 0x7FFE goes out as 0, 7, ?, ?, >.
    const BuiltRequest cases[] = {
        {"SB 0", [](uint8_t* f) { return BuildSbRequest(f, '0'), 13; },
         "02 30 31 53 42 30 31 30 3F 37 32 36 03"},
        {"HR 1", [](uint8_t* f) { return BuildHrRequest(f, 1), 13; },
         "02 30 31 48 52 30 31 31 3D 36 3A 32 03"},
        {"GW 2 words 0x7FFE", [](uint8_t* f) { return BuildGwRequest(f, '2', '0', 0x7FFE), 19; },
         "02 30 31 47 57 30 37 32 30 30 37 3F 3F 3E 35 30 33 3F 03"},
        {"GW 16 words 0x440", [](uint8_t* f) { return BuildGwRequest(f, 0x40, '0', 0x440), 19; },
         "02 30 31 47 57 30 37 40 30 30 30 34 34 30 30 35 39 39 03"},
        {"GW 16 words 0x400", [](uint8_t* f) { return BuildGwRequest(f, 0x40, '0', 0x400), 19; },
         "02 30 31 47 57 30 37 40 30 30 30 34 30 30 36 32 3F 39 03"},
        {"GE", [](uint8_t* f) { return BuildGeRequest(f), 12; }, "02 30 31 47 45 30 30 38 35 30 31 03"},
        {"GN", [](uint8_t* f) { return BuildGnRequest(f), 12; }, "02 30 31 47 4E 30 30 3A 3C 3A 37 03"},
        {"GM 0", [](uint8_t* f) { return BuildGmRequest(f, 0), 16; },
         "02 30 31 47 4D 30 34 31 30 30 30 38 3B 3D 30 03"},
        {"GM 0xAB", [](uint8_t* f) { return BuildGmRequest(f, 0xAB), 16; },
         "02 30 31 47 4D 30 34 31 30 3A 3B 3C 38 37 33 03"},
        {"GI", [](uint8_t* f) { return std::memcpy(f, GiRequest, GiRequestLength), GiRequestLength; },
         "02 30 31 47 49 30 30 30 31 35 31 03"},
    };
    for (const BuiltRequest& c : cases) {
        uint8_t frame[32];
        // 0xEE occurs in none of the expected frames, so finding it right behind the frame shows
        // that the builder stopped in time. The longest frame takes 19 of the 32 bytes, which
        // leaves room for that look.
        std::memset(frame, 0xEE, sizeof frame);
        const int length = c.build(frame);
        EXPECT_EQ(Bytes(frame, frame + length), Hex(c.expected)) << c.name;
        EXPECT_EQ(frame[length], 0xEE) << c.name << ": wrote past the frame";
    }
}

TEST(Requests, HrSelectorWrapsModulo256) {
    uint8_t frame[13];
    BuildHrRequest(frame, 0xD5);
    EXPECT_EQ(frame[7], 0x05);
    EXPECT_EQ(VerifyFrame(frame, 13, CheckKind::KazurCrc, ProcessTrace()), 0);
}

TEST(HexDigit, MapsOnlyHexLetters) {
    // A to F in either case map to 0x3A to 0x3F; other characters, such as G or a digit that is
    // already in wire form, pass unchanged.
    const std::pair<char, char> cases[] = {{'A', ':'}, {'a', ':'}, {'B', ';'}, {'c', '<'},
                                           {'D', '='}, {'e', '>'}, {'F', '?'}, {'f', '?'},
                                           {'G', 'G'}, {'7', '7'}, {':', ':'}, {'0', '0'}};
    for (const auto& c : cases) {
        EXPECT_EQ(HexDigitChar(c.first), c.second) << c.first;
    }
}

struct AnswerCase {
    const char* name;
    Bytes frame;
    int count;
    CheckKind kind;
    bool accepted;
    const char* trace;  // exact console text
};

// Seven leading bytes, four check characters and the end byte give the 12 bytes that are judged by
// CRC. The check word is passed as plain characters so that a test can also spell it wrongly.
Bytes ShortAnswer(const char* checkWord) {
    // The literal is split because a hex escape takes in all hex digits that follow it; written in
    // one piece, the 1 and 0 would become part of the escape.
    Bytes frame = Text(
        "\x02"
        "10SB00");
    for (const char* p = checkWord; *p != '\0'; ++p) {
        frame.push_back(static_cast<uint8_t>(*p));
    }
    frame.push_back(Etx);
    return frame;
}

Bytes BlockAnswer(const char* checkWord) {
    Bytes frame = Text(
        "\x02"
        "10HR80");
    // 7 + 128 = 135, so the check word starts at index 135 and the end byte brings the frame to
    // 140.
    frame.resize(135, 0x01);  // 128 payload bytes summing to 0x80
    for (const char* p = checkWord; *p != '\0'; ++p) {
        frame.push_back(static_cast<uint8_t>(*p));
    }
    frame.push_back(Etx);
    return frame;
}

// Byte 100 lies outside the sum of bytes 0 to 99, so changing it must not alter the verdict. With
// breakSum the stored word becomes 0x1357 = 4951, one more than the real sum.
Bytes VorneBlock(int change100, bool breakSum) {
    Bytes frame(140, 0);
    for (int i = 0; i < 100; ++i) {
        frame[i] = static_cast<uint8_t>(i);
    }
    frame[100] = static_cast<uint8_t>(change100);
    frame[101] = breakSum ? 0x57 : 0x56;  // 0..99 sum to 4950 = 0x1356
    frame[102] = 0x13;
    return frame;
}

TEST(CheckAnswer, JudgesByLengthAndKindWithItsTraceLines) {
    const AnswerCase cases[] = {
        {"68 bytes, anything", Bytes(68, 0xAA), 68, CheckKind::Kazur, true, ""},
        {"12 bytes, right CRC", ShortAnswer(";726"), 12, CheckKind::Kazur, true, ""},
        {"12 bytes, wrong CRC", ShortAnswer("0000"), 12, CheckKind::Kazur, false,
         "\n\rBAD CRC: Suma: 0[0H]  CRC_Word: 46886[B726H]  Serial Error: bad CRC"},
        {"12 bytes, CRC spelt in hex letters", ShortAnswer("B726"), 12, CheckKind::Kazur, false,
         "\n\rBAD CRC: Suma: 10022[2726H]  CRC_Word: 46886[B726H]  Serial Error: bad CRC"},
        {"140 bytes, right sum", BlockAnswer("0080"), 140, CheckKind::Kazur, true, ""},
        {"140 bytes, wrong sum", BlockAnswer("0000"), 140, CheckKind::Kazur, false,
         "\n\rBAD Checksum: Suma: 0[0H]  Checksum: 128[80H]  Serial Error: bad checksum"},
        {"VORNE block", VorneBlock(0, false), 103, CheckKind::VorneBlock, true, ""},
        {"VORNE block, byte 100 changed", VorneBlock(0x77, false), 103, CheckKind::VorneBlock, true, ""},
        {"VORNE block, wrong sum", VorneBlock(0, true), 103, CheckKind::VorneBlock, false,
         "\n\rBAD Checksum: Suma: 4951[1357H]  Checksum: 4950[1356H]  Serial Error: bad checksum"},
        {"VORNE 12-byte answer", VorneBlock(0, false), 12, CheckKind::VorneBlock, false,
         "Serial Error: bad checksum"},
        {"no check", Bytes(140, 0x55), 7, CheckKind::None, true, ""},
    };
    for (const AnswerCase& c : cases) {
        TraceCapture capture;
        const bool accepted = CheckAnswer(c.frame.data(), c.count, c.kind, ProcessTrace(), "Serial Error");
        const std::string console = capture.Console();
        capture.Stop();
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(ShowLineEnds(console), ShowLineEnds(c.trace)) << c.name;
    }
}

TEST(CheckAnswer, BlockAnswerIsNeverJudgedByItsCrc) {
    Bytes frame = BlockAnswer("0000");
    WriteWireWord(frame.data() + 135, ComputeCrc(frame.data(), 135));
    EXPECT_FALSE(CheckAnswer(frame.data(), 140, CheckKind::Kazur, ProcessTrace(), "Serial Error"));
    WriteWireWord(frame.data() + 135, 0x0080);
    EXPECT_TRUE(CheckAnswer(frame.data(), 140, CheckKind::Kazur, ProcessTrace(), "Serial Error"));
}

TEST(CheckAnswer, TooShortForAnEnvelopeIsRejectedWithoutReadingBeforeTheFrame) {
    const Bytes frame = Text(
        "\x02"
        "1");
    EXPECT_FALSE(CheckAnswer(frame.data(), 2, CheckKind::Kazur, ProcessTrace(), "Serial Error"));
    EXPECT_EQ(VerifyFrame(frame.data(), 2, CheckKind::KazurCrc, ProcessTrace()), 1);
}

TEST(VerifyFrame, UnknownMethodReadsNothing) {
    EXPECT_EQ(VerifyFrame(nullptr, 0, static_cast<CheckKind>(7), ProcessTrace()), 0);
}

// Found by fuzzing: the payload sum (bytes 7..134) and the VORNE block sum (bytes 0..102) read past a
// shorter frame. Each frame here is a buffer of exactly its length (the sanitizer build catches a read
// behind it); a frame shorter than its sum is refused, whole frames are still judged by their sums.
TEST(VerifyFrame, SumMethodsRefuseFramesShorterThanTheirSum) {
    struct ShortCase {
        CheckKind kind;
        int length;
    };
    constexpr CheckKind Sum = CheckKind::KazurSum;
    constexpr CheckKind Vorne = CheckKind::VorneBlock;
    const ShortCase cases[] = {{Sum, 12},  {Sum, 103},   {Sum, 134},  {Vorne, 0},
                               {Vorne, 1}, {Vorne, 100}, {Vorne, 102}};
    for (const ShortCase& c : cases) {
        const std::vector<uint8_t> frame(static_cast<size_t>(c.length), 0);
        EXPECT_EQ(VerifyFrame(frame.data(), c.length, c.kind, ProcessTrace()), 1)
            << static_cast<int>(c.kind) << " " << c.length;
    }
    std::vector<uint8_t> block(140, 0);
    WriteWireWord(block.data() + 135, 0);
    EXPECT_EQ(VerifyFrame(block.data(), 140, CheckKind::KazurSum, ProcessTrace()), 0);
    const std::vector<uint8_t> vorne(103, 0);
    EXPECT_EQ(VerifyFrame(vorne.data(), 103, CheckKind::VorneBlock, ProcessTrace()), 0);
}

TEST(Words, DecodeHighAndLowBytes) {
    struct WordCase {
        const char* chars;
        uint8_t high;
        uint8_t low;
    };
    // Each byte comes from two digits, high one first: '?' is 15, ';' is 11 and ':' is 10, so
    // "0?;:" gives 0x0F and 0xBA.
    const WordCase cases[] = {
        {"0123", 0x01, 0x23}, {"00:0", 0x00, 0xA0}, {"0?;:", 0x0F, 0xBA},
        {"????", 0xFF, 0xFF}, {"A000", 0x10, 0x00},  // not a wire digit: (16 * 17) mod 256
    };
    for (const WordCase& c : cases) {
        const auto* p = reinterpret_cast<const uint8_t*>(c.chars);
        EXPECT_EQ(WordHighByte(p), c.high) << c.chars;
        EXPECT_EQ(WordLowByte(p), c.low) << c.chars;
        EXPECT_EQ(DecodeWord(p), (c.high << 8) | c.low) << c.chars;
    }
    uint8_t word[4];
    WriteWireWord(word, 0xB726);
    // WriteWireWord has four bytes to fill and no room for a terminator, so the string is built
    // from a range.
    EXPECT_EQ(std::string(word, word + 4), ";726");
    EXPECT_EQ(ReadCheckWord(word), 0xB726);
}

TEST(Words, FiveDigitNumbers) {
    // The digits accumulate in a signed long and are not cut to a byte: "012<0" is 0x12C0 = 4800,
    // and '/' lies one below '0', so it counts as -1 and gives -1 * 65536.
    const std::pair<const char*, long> cases[] = {
        {"01770", 6000}, {"012<0", 4800}, {"?????", 0xFFFFF}, {"/0000", -65536}};
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeFiveDigits(reinterpret_cast<const uint8_t*>(c.first)), c.second) << c.first;
    }
}

TEST(RequestText, CopiesTheBytesAndEndsTheText) {
    uint8_t frame[16];
    BuildGmRequest(frame, 0xAB);
    char text[17];
    // Filling with 'x' makes a missing terminator visible; the 16 frame bytes need a 17th place
    // for it.
    std::memset(text, 'x', sizeof text);
    RequestAsText(frame, 16, text);
    EXPECT_EQ(std::string(text), std::string("\x02"
                                             "01GM0410:;<873\x03"));
}

}  // namespace

}  // namespace ondravel

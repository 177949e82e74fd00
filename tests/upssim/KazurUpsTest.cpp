/*
 * Sends hand-built request frames to the simulated KAZUR UPS and checks its answers byte by byte.
 * The small builders make each request, Answer takes it together with the speed it is asked at (0
 * for TCP), and the tests read fixed offsets of the result or pass it through CheckAnswer. An
 * answer starts with STX, "10", two command letters and two length digits, has its payload from
 * offset 7, and ends with four check digits and ETX, so one without payload is 12 bytes long.
 * Answer changes the UPS: block requests move a read position and an accepted SB changes the
 * speeds it listens on, so the order of calls on one object matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "link/Frames.h"
#include "upssim/core/KazurUps.h"

namespace ondravel {

namespace {

// The length must be exactly what the builder writes and at most 32: a smaller one cuts off the
// check word and ETX, a larger one adds zero bytes.
Bytes Request(const std::function<void(uint8_t*)>& build, int length) {
    uint8_t frame[32] = {};
    build(frame);
    return Bytes(frame, frame + length);
}

Bytes Gi() {
    return Bytes(GiRequest, GiRequest + GiRequestLength);
}
Bytes Sb(uint8_t code) {
    return Request([&](uint8_t* f) { BuildSbRequest(f, code); }, 13);
}
Bytes Hr(uint8_t selector) {
    return Request([&](uint8_t* f) { BuildHrRequest(f, selector); }, 13);
}
// The count travels as '0' plus the number of words, so 16 words are 0x40. The payload of count,
// area and address takes 7 bytes: 12 + 7 = 19.
Bytes Gw(uint8_t count, uint8_t area, int address) {
    return Request([&](uint8_t* f) { BuildGwRequest(f, count, area, address); }, 19);
}
Bytes Ge() {
    return Request(BuildGeRequest, 12);
}
Bytes Gn() {
    return Request(BuildGnRequest, 12);
}
Bytes Gm(int index) {
    return Request([&](uint8_t* f) { BuildGmRequest(f, index); }, 16);
}

// An empty answer means silence and counts as not accepted, without reaching CheckAnswer. A
// refusal does pass: it is a well-formed frame, so tests that expect one must look at the command
// byte too.
bool Accepted(const Bytes& answer) {
    return !answer.empty() && CheckAnswer(answer.data(), static_cast<int>(answer.size()), CheckKind::Kazur,
                                          ProcessTrace(), "Serial Error");
}

// Keeps NUL bytes, which the padded fields contain. The range must lie inside the bytes, so
// callers test the size of an answer first.
std::string Text(const Bytes& bytes, size_t from, size_t count) {
    return std::string(bytes.begin() + from, bytes.begin() + from + count);
}

KazurUpsConfig Memory() {
    KazurUpsConfig config;
    config.memoryProtocol = true;
    return config;
}

// The result is 0 while more bytes are needed, 1 to drop the first byte and look again from the
// next, and otherwise the length of the whole frame. With the length digits "07" that is 12 + 7 =
// 19, known from the seventh byte on, long before the frame is complete.
TEST(KazurUps, RequestLengthFromTheLengthField) {
    const Bytes gw = Gw('2', '0', 0x7FFE);
    const std::pair<Bytes, size_t> cases[] = {
        {{}, 0},
        {{0x05, 0x02}, 1},                        // not a start byte: dropped
        {{0x02}, 0},                              // more needed
        {Bytes(gw.begin(), gw.begin() + 6), 0},   // length digit not yet there
        {Bytes(gw.begin(), gw.begin() + 7), 19},  // "07"
        {Gi(), 12},
        {Hr(1), 13},
        {Gm(3), 16},
        {{0x02, '0', '1', 'G', 'W', '1', '7'}, 1},  // "17" is no length field: resynchronise
        {{0x02, '0', '1', 'G', 'W', '0', ':'}, 1},
    };
    const KazurUps ups{KazurUpsConfig{}};
    for (const auto& c : cases) {
        EXPECT_EQ(ups.RequestLength(c.first), c.second) << Text(c.first, 0, c.first.size());
    }
}

TEST(KazurUps, AnswersPassTheirChecksWithTheRightLengths) {
    struct Case {
        const char* name;
        bool memory;
        Bytes request;
        size_t length;
        uint8_t commandByte;
    };
    // A GW answer repeats the 7 payload bytes of the request and adds four digits a word: 12 + 7 +
    // 4 * 8 = 51 for 8 words. A block answer has 128 bytes of payload, hence 140. A refusal is 12
    // bytes with Nak in place of the first command letter.
    const Case cases[] = {
        {"GI block", false, Gi(), 68, 'G'},
        {"GI memory", true, Gi(), 68, 'G'},
        {"GE", false, Ge(), 28, 'G'},
        {"GM 0", false, Gm(0), 16, 'G'},
        {"GM 0xAB", true, Gm(0xAB), 16, 'G'},
        {"GN", true, Gn(), 34, 'G'},
        {"HR 0", false, Hr(0), 12, 'H'},
        {"HR 1", false, Hr(1), 140, 'H'},
        {"HR 3", false, Hr(3), 140, 'H'},
        {"GW 2 words", true, Gw('2', '0', 0x7FFE), 27, 'G'},
        {"GW 8 words", true, Gw('8', '0', 0x348), 51, 'G'},
        {"GW 16 words", true, Gw(0x40, '1', 0x400), 83, 'G'},
        {"HR on a memory UPS", true, Hr(1), 12, Nak},
        {"GW on a block UPS", false, Gw('2', '0', 0x7FFE), 12, Nak},
        {"HR selector 5", false, Hr(5), 12, Nak},
        {"GW word count 3", true, Gw('3', '0', 0x400), 12, Nak},
        {"GW area 2", true, Gw('2', '2', 0x400), 12, Nak},
        {"unknown command", false,
         Request(
             [](uint8_t* f) {
                 // The literal is split because a hex escape takes in every hex digit after it:
                 // "\x0201" would be one character. The frame is sealed with a right check word,
                 // since a broken request gets silence and not the refusal expected here.
                 std::memcpy(f,
                             "\x02"
                             "01ZZ00",
                             7),
                     SealRequest(f, 0);
             },
             12),
         12, Nak},
    };
    for (const Case& c : cases) {
        KazurUpsConfig config;
        config.memoryProtocol = c.memory;
        // A UPS of its own for each row, so no read position carries over from one row to the
        // next.
        KazurUps ups(config);
        const Bytes answer = ups.Answer(c.request, 0);
        ASSERT_EQ(answer.size(), c.length) << c.name;
        EXPECT_EQ(Text(answer, 0, 3),
                  "\x02"
                  "10")
            << c.name;
        EXPECT_EQ(answer[3], c.commandByte) << c.name;
        EXPECT_EQ(answer.back(), Etx) << c.name;
        EXPECT_TRUE(Accepted(answer)) << c.name;
        if (c.length == 140) {
            EXPECT_NE(Text(answer, 5, 2), "00") << c.name;
        }
        if (c.length != 68) {  // the identification answer's check word is never tested, but holds too
            // The check word stands in the four bytes before ETX, hence length - 5. Block answers
            // are the exception: their word must differ from the plain CRC, and yet they have to
            // pass Accepted above.
            EXPECT_EQ(ReadCheckWord(answer.data() + c.length - 5) == ComputeCrc(answer.data(), c.length - 5),
                      c.length != 140)
                << c.name;
        }
    }
}

TEST(KazurUps, IdentificationFields) {
    KazurUpsConfig config;
    config.serialNumber = "SERIAL-NUMBER-1234";  // longer than the 16-byte field
    config.model = "KAZUR 10 KVA";
    const KazurUps block(config);
    const Bytes ident = block.IdentificationAnswer();
    ASSERT_EQ(ident.size(), 68u);
    EXPECT_EQ(Text(ident, 0, 5),
              "\x02"
              "10GI");
    // A text that fills its field is cut at 16 bytes with no terminator, while the shorter model
    // below is filled up with NULs.
    EXPECT_EQ(Text(ident, 7, 16), "SERIAL-NUMBER-12");
    EXPECT_EQ(Text(ident, 23, 16), std::string("KAZUR 10 KVA\0\0\0\0", 16));
    EXPECT_EQ(Text(ident, 39, 12), std::string("FW 01.02.03\0", 12));
    EXPECT_EQ(Text(ident, 51, 2), "31");
    EXPECT_EQ(Text(ident, 57, 2), "28");
    // Without a model code in the configuration this byte follows the protocol: '1' for blocks,
    // '2' for memory. A configured code takes precedence, as the '0' below shows on a block UPS.
    EXPECT_EQ(ident[60], '1');
    EXPECT_EQ(KazurUps(Memory()).IdentificationAnswer()[60], '2');
    config.modelCode = '0';
    EXPECT_EQ(KazurUps(config).IdentificationAnswer()[60], '0');
    EXPECT_EQ(KazurUps(config).Answer(Gi(), 0), KazurUps(config).IdentificationAnswer());
}

TEST(KazurUps, VersionAndNominalValues) {
    KazurUpsConfig config = Memory();
    config.dspVersion = "DSP 2.10.07";
    config.fpgaVersion = "F1.3";
    config.nominalVA = 6000;
    config.nominalW = 0xFFFFF;
    KazurUps ups(config);
    const Bytes ge = ups.Answer(Ge(), 0);
    ASSERT_EQ(ge.size(), 28u);
    // The DSP version takes 11 characters and a NUL, and the FPGA version fills the last four
    // bytes without a terminator.
    EXPECT_EQ(Text(ge, 7, 16), std::string("DSP 2.10.07\0F1.3", 16));
    const Bytes gn = ups.Answer(Gn(), 0);
    ASSERT_EQ(gn.size(), 34u);
    // 6000 is 0x1770, sent as five hex digits with a leading zero.
    EXPECT_EQ(Text(gn, 7, 5), "01770");
    // The largest value five hex digits can hold.
    EXPECT_EQ(DecodeFiveDigits(gn.data() + 12), 0xFFFFF);

    config.reportsVersion = false;
    const Bytes shortGe = KazurUps(config).Answer(Ge(), 0);
    EXPECT_EQ(shortGe.size(), 12u);
    // A UPS that reports no version still answers GE, with an empty payload. That is not a
    // refusal: the command letters stay and no Nak appears.
    EXPECT_EQ(Text(shortGe, 3, 4), "GE00");
}

TEST(KazurUps, ConfigurationAndMemoryWordsComeFromTheContents) {
    KazurUps ups(Memory());
    for (int j : {0, 1, 0xAB, 255}) {
        EXPECT_EQ(DecodeWord(ups.Answer(Gm(j), 0).data() + 7), ups.ConfigWord(j)) << j;
    }
    struct Case {
        uint8_t count;
        char area;
        int address;
        int words;
    };
    const Case cases[] = {
        {0x40, '0', 0x440, 16}, {0x40, '1', 0x7BF0, 16}, {'8', '0', 0x350, 8}, {'2', '1', 0x400, 2}};
    for (const Case& c : cases) {
        const Bytes request = Gw(c.count, static_cast<uint8_t>(c.area), c.address);
        const Bytes answer = ups.Answer(request, 0);
        ASSERT_EQ(answer.size(), static_cast<size_t>(19 + 4 * c.words)) << c.address;
        EXPECT_EQ(Text(answer, 7, 7), Text(request, 7, 7)) << "the request payload is echoed";
        for (int k = 0; k < c.words; ++k) {
            // Seven frame bytes and the seven echoed ones come first, so word k starts at 14 + 4k
            // and holds the contents of address + k.
            EXPECT_EQ(DecodeWord(answer.data() + 14 + 4 * k), ups.MemoryWord(c.area, c.address + k))
                << c.area << " " << c.address + k;
        }
    }
    EXPECT_NE(ups.MemoryWord('0', 0x440), ups.MemoryWord('1', 0x440)) << "the areas differ";
}

TEST(KazurUps, RingIndexWordsOfEachArea) {
    KazurUpsConfig config = Memory();
    config.eventStart = 950;
    config.eventEnd = 5;
    config.dataStart = 239;
    config.dataEnd = 1;
    KazurUps ups(config);
    // Each pair is end index, then start index, the order on the wire and the reverse of the
    // configuration above. Both rings have wrapped, their start lying beyond their end, and the
    // four values differ, so swapped words or areas show.
    const std::pair<char, std::pair<int, int>> cases[] = {{'0', {5, 950}}, {'1', {1, 239}}};
    for (const auto& c : cases) {
        const Bytes answer = ups.Answer(Gw('2', static_cast<uint8_t>(c.first), 0x7FFE), 0);
        ASSERT_EQ(answer.size(), 27u);
        EXPECT_EQ(DecodeWord(answer.data() + 14), c.second.first) << "end index, area " << c.first;
        EXPECT_EQ(DecodeWord(answer.data() + 18), c.second.second) << "start index, area " << c.first;
    }
}

TEST(KazurUps, TextBlockTravelsScrambledInPairs) {
    KazurUpsConfig config = Memory();
    config.textBlock = "ABCDEFGH";
    KazurUps ups(config);
    const Bytes first = ups.Answer(Gw('8', '0', 0x348), 0);
    ASSERT_EQ(first.size(), 51u);
    ASSERT_TRUE(Accepted(first));
    // Pair p holds the text's characters 2p + 1 and 2p, lowered by 5p and 3p.
    EXPECT_EQ(Text(first, 14, 8), std::string("BA") + char('D' - 5) + char('C' - 3) + char('F' - 10) +
                                      char('E' - 6) + char('H' - 15) + char('G' - 9));
    // Eight words are 32 characters or 16 pairs, so offset 44 begins pair 15. The subtraction
    // wraps within a byte: 32 - 75 becomes 213.
    EXPECT_EQ(first[44], static_cast<uint8_t>(' ' - 5 * 15));  // padding: spaces
    // The second read starts its pairs at 0 again, with text character 32.
    const Bytes second = ups.Answer(Gw('8', '0', 0x350), 0);
    // Address 0x350 is eight words after 0x348. Pair 0 lowers nothing, so the spaces arrive
    // unchanged; had the count run on to pair 16, they would be lowered by 80 and 48.
    EXPECT_EQ(Text(second, 14, 2), "  ");
    // MemoryWord returns the text words as they travel, already scrambled.
    EXPECT_EQ(DecodeWord(first.data() + 14), ups.MemoryWord('0', 0x348));
    EXPECT_NE(ups.MemoryWord('1', 0x348), ups.MemoryWord('0', 0x348)) << "only area 0 holds the text";
}

struct BlockRun {
    int blocks;     // answers with a block before the closing answer
    bool complete;  // the closing answer came
};

// Asks for blocks as the download does: first selector, then next selectors until the closing answer.
BlockRun ReadBlocks(KazurUps& ups, bool data, int limit) {
    // The limit keeps a UPS that never closes from looping forever: the run then ends with
    // complete still false. It must exceed the number of blocks, as the closing answer takes one
    // more request.
    BlockRun run{0, false};
    Bytes request = Hr(data ? 3 : 1);
    for (int i = 0; i < limit; ++i) {
        const Bytes answer = ups.Answer(request, 0);
        EXPECT_TRUE(Accepted(answer));
        // A refusal is 12 bytes long as well, so the size alone does not prove a proper close: the
        // command letter and the "00" length are tested too.
        if (answer.size() == 12) {
            EXPECT_EQ(answer[3], 'H');
            run.complete = Text(answer, 5, 2) == "00";
            return run;
        }
        EXPECT_EQ(answer.size(), 140u);
        // The count of blocks so far is also the index of the block due now, so a skipped or
        // repeated block fails the comparison.
        const auto expected = data ? ups.DataBlock(run.blocks) : ups.EventBlock(run.blocks);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), answer.begin() + 7)) << run.blocks;
        ++run.blocks;
        request = Hr(data ? 4 : 2);
    }
    return run;
}

TEST(KazurUps, BlocksComeInOrderThenTheClosingAnswer) {
    // With no blocks at all, the first-block request itself gets the closing answer.
    const std::pair<int, int> cases[] = {{3, 5}, {0, 0}, {1, 130}};
    for (const auto& c : cases) {
        KazurUpsConfig config;
        config.eventBlocks = c.first;
        config.dataBlocks = c.second;
        KazurUps ups(config);
        for (int pass = 0; pass < 2; ++pass) {  // a first-block request starts again from block 0
            const BlockRun events = ReadBlocks(ups, false, 200);
            const BlockRun data = ReadBlocks(ups, true, 200);
            EXPECT_EQ(events.blocks, c.first);
            EXPECT_EQ(data.blocks, c.second);
            EXPECT_TRUE(events.complete && data.complete);
        }
    }
    const KazurUps ups{KazurUpsConfig{}};
    // If neighbouring blocks or the two kinds were alike, the comparison in ReadBlocks could not
    // notice a wrong order or a mix-up.
    EXPECT_NE(ups.EventBlock(0), ups.EventBlock(1));
    EXPECT_NE(ups.EventBlock(0), ups.DataBlock(0));
}

// The bytes a serial line can drop or change (XON, XOFF, CR, NUL...) are in every block download:
// blocks 0 and 1 of each kind together hold every byte value.
TEST(KazurUps, BlocksHoldEveryByteValue) {
    for (unsigned seed : {1u, 2u, 77u}) {
        KazurUpsConfig config;
        config.seed = seed;
        const KazurUps ups(config);
        std::set<uint8_t> events;
        std::set<uint8_t> data;
        // Two blocks of 128 bytes have room for 256 values, so each value occurs just once in the
        // pair.
        for (int n = 0; n < 2; ++n) {
            const auto event = ups.EventBlock(n);
            const auto record = ups.DataBlock(n);
            events.insert(event.begin(), event.end());
            data.insert(record.begin(), record.end());
        }
        SCOPED_TRACE(seed);
        EXPECT_EQ(events.size(), 256u);
        EXPECT_EQ(data.size(), 256u);
    }
}

TEST(KazurUps, ContentsDependOnlyOnTheSeed) {
    KazurUpsConfig a;
    KazurUpsConfig b;
    b.seed = 2;
    // Every call builds a new UPS, so equal contents cannot come from state kept in one object.
    EXPECT_EQ(KazurUps(a).EventBlock(4), KazurUps(a).EventBlock(4));
    EXPECT_EQ(KazurUps(a).MemoryWord('1', 0x1234), KazurUps(a).MemoryWord('1', 0x1234));
    EXPECT_NE(KazurUps(a).EventBlock(4), KazurUps(b).EventBlock(4));
    EXPECT_NE(KazurUps(a).ConfigWord(7), KazurUps(b).ConfigWord(7));
}

TEST(KazurUps, AnswersOnlyAtTheSpeedsItListensOnAndMovesOnSb) {
    struct Case {
        uint8_t code;
        int speed;
    };
    const Case cases[] = {{'1', 9600}, {'2', 19200}, {'5', 115200}, {'0', 1200}};
    for (const Case& c : cases) {
        KazurUpsConfig config;
        config.listenBauds = {1200, 9600};
        KazurUps ups(config);
        EXPECT_TRUE(ups.Answer(Gi(), 19200).empty());
        EXPECT_TRUE(ups.Answer(Sb(c.code), 19200).empty()) << "not heard: no move";
        EXPECT_EQ(ups.Answer(Gi(), 9600).size(), 68u);
        // The acceptance still comes at the old speed, 9600. From then on the UPS hears the new
        // speed alone: even 1200, which it listened on before, is dropped unless the code chose
        // it.
        const Bytes answer = ups.Answer(Sb(c.code), 9600);
        // STX "10SB00", the CRC of "10SB00" (0xB726) in wire digits, ETX.
        EXPECT_EQ(answer, Bytes({0x02, '1', '0', 'S', 'B', '0', '0', ';', '7', '2', '6', 0x03})) << c.speed;
        EXPECT_EQ(ups.ListeningBauds(), std::set<int>{c.speed});
        for (int baud : {1200, 9600, 19200, 115200}) {
            EXPECT_EQ(ups.Answer(Gi(), baud).empty(), baud != c.speed) << c.speed << " asked at " << baud;
        }
        EXPECT_EQ(ups.Answer(Gi(), 0).size(), 68u) << "over TCP every speed is right";
    }
}

TEST(KazurUps, RefusedSpeedKeepsTheLine) {
    // The first row refuses a code that is otherwise accepted, because the configuration says so;
    // the second sends a code this UPS does not take. Either way it goes on listening at 1200.
    const std::pair<bool, uint8_t> cases[] = {{true, '1'}, {false, '3'}};
    for (const auto& c : cases) {
        KazurUpsConfig config;
        config.refuseSpeed = c.first;
        KazurUps ups(config);
        const Bytes answer = ups.Answer(Sb(c.second), 1200);
        ASSERT_EQ(answer.size(), 12u);
        EXPECT_EQ(answer[3], Nak);
        EXPECT_TRUE(Accepted(answer));
        EXPECT_EQ(ups.ListeningBauds(), std::set<int>{1200});
    }
}

TEST(KazurUps, StaysSilentOnABrokenRequest) {
    KazurUps ups(Memory());
    Bytes gi = Gi();
    gi[10] = '2';  // check word "0152"
    Bytes gm = Gm(3);
    // In this 16-byte frame the check word is at offsets 11 to 14. Flipping one bit is certain to
    // change the digit.
    gm[12] ^= 1;
    Bytes gw = Gw(0x40, '0', 0x440);
    gw[10] = '1';  // another address, old check word
    // The last request ends after its length digits, with no check word or ETX. Silence is kept
    // for damaged frames; an intact request the UPS does not support gets a Nak.
    for (const Bytes& request : {gi, gm, gw, Bytes{0x02, '0', '1', 'G', 'E', '0', '0'}}) {
        EXPECT_TRUE(ups.Answer(request, 0).empty()) << Text(request, 0, request.size());
    }
}

TEST(KazurUps, FaultFormsOfAnAnswer) {
    KazurUps ups{KazurUpsConfig{}};
    // HR 1 brings in a block answer, whose check word differs from the plain CRC, so corrupting
    // must work for that form too.
    for (const Bytes& request : {Hr(0), Hr(1), Ge(), Gm(9)}) {
        const Bytes answer = ups.Answer(request, 0);
        const Bytes corrupt = ups.CorruptCheck(answer);
        ASSERT_EQ(corrupt.size(), answer.size());
        EXPECT_TRUE(Accepted(answer));
        EXPECT_FALSE(Accepted(corrupt)) << Text(request, 3, 2);
        EXPECT_TRUE(std::equal(answer.begin(), answer.end() - 5, corrupt.begin())) << "only the check word";

        // Refusal gives a Nak even for requests this UPS has just answered, and in a valid frame,
        // so it reads as a refusal and not as a damaged answer.
        const Bytes refusal = ups.Refusal(request);
        ASSERT_EQ(refusal.size(), 12u);
        EXPECT_EQ(refusal[3], Nak);
        EXPECT_TRUE(Accepted(refusal));
    }
}

}  // namespace

}  // namespace ondravel

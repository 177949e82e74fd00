/*
 * Turns one complete request into the bytes a simulated UPS sends back. RequestLength marks off a
 * request in the pending bytes; Answer then tests line speed, size and check word, and chooses by
 * the two command characters. Envelope lays out an answer at full length, the payload goes in from
 * byte 7 and Sealed closes it, while identification and history blocks write their own ending.
 * Between requests only the listening speeds and the two history counters change; the contents
 * come from the configuration and its seed.
 */
#include "upssim/core/KazurUps.h"

#include <algorithm>
#include <cstring>

#include "link/Frames.h"
#include "upssim/core/CoveringBytes.h"

namespace ondravel {

namespace {

constexpr int IdentificationLength = 68;
constexpr int BlockLength = 140;
constexpr int ShortLength = 12;
// Seven bytes before the payload and five after it: four check digits and ETX. A block of 128
// bytes thus travels as 140.
constexpr int EnvelopeLength = 12;
constexpr int RingEndAddress = 0x7FFE;
constexpr int RingStartAddress = 0x7FFF;

// The configuration text block: 24 words of area "0", read by the downloader as three reads of 8 words.
constexpr int TextBlockAddress = 0x348;
constexpr int TextBlockWords = 24;
constexpr int TextBlockReadWords = 8;
constexpr int TextBlockLength = 96;
// The family's scrambling: in each read of 8 words, character pair p travels second character first,
// the text's first character lowered by 3p and its second by 5p (modulo 256).
constexpr int TextFirstMultiplier = 3;
constexpr int TextSecondMultiplier = 5;

// A small integer hash: every content byte and word is a function of (seed, kind, index, position).
uint32_t Mix(uint32_t seed, uint32_t kind, uint32_t index, uint32_t position) {
    uint32_t x = seed * 0x9E3779B1u ^ kind * 0x85EBCA77u ^ index * 0xC2B2AE3Du ^ position * 0x27D4EB2Fu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// An answer of `length` bytes: STX, address "10", the command, the payload length in wire digits;
// the caller fills the payload and seals it.
Bytes Envelope(const Bytes& request, int length) {
    // Payload bytes the caller leaves alone stay '0', the wire digit for zero.
    Bytes answer(static_cast<size_t>(length), '0');
    const int payload = length - EnvelopeLength;
    answer[0] = Stx;
    answer[1] = '1';
    answer[2] = '0';
    answer[3] = request[3];
    answer[4] = request[4];
    // A wire digit is 0x30 plus four bits, so 10 to 15 travel as ':' to '?': a payload of 15 bytes
    // is written "0?", one of 128 "80".
    answer[5] = static_cast<uint8_t>(0x30 + ((payload >> 4) & 0xF));
    answer[6] = static_cast<uint8_t>(0x30 + (payload & 0xF));
    return answer;
}

// The check word: the CRC of bytes 1..length-6, then ETX.
Bytes Sealed(Bytes answer) {
    // The payload must be complete by now, as a later change would break the check word. In a
    // 12-byte answer the check digits are bytes 7..10 and ETX is byte 11.
    const int length = static_cast<int>(answer.size());
    WriteWireWord(answer.data() + length - 5, ComputeCrc(answer.data(), length - 5));
    answer[length - 1] = Etx;
    return answer;
}

Bytes ShortAnswer(const Bytes& request) {
    return Sealed(Envelope(request, ShortLength));
}

// A longer text is cut at `width`, and one that fills the field has no zero after it.
void PutText(Bytes& answer, int offset, const std::string& text, int width) {
    const int n = std::min(static_cast<int>(text.size()), width);
    std::fill(answer.begin() + offset, answer.begin() + offset + width, 0);
    std::memcpy(answer.data() + offset, text.data(), static_cast<size_t>(n));
}

// Highest digit first, 20 bits in all: 6000 is 0x1770 and goes out as "01770".
void PutFiveDigits(uint8_t* p, long value) {
    for (int i = 0; i < 5; ++i) {
        p[i] = static_cast<uint8_t>(0x30 + ((value >> (16 - 4 * i)) & 0xF));
    }
}

bool RequestCheckHolds(const Bytes& request) {
    if (request[3] == 'G' && request[4] == 'I') {
        return request.size() == GiRequestLength && std::equal(request.begin(), request.end() - 1, GiRequest);
    }
    // The check word is found by counting back from the end, so the request must hold at least the
    // 12 envelope bytes; Answer tests that first.
    const int length = static_cast<int>(request.size());
    return ReadCheckWord(request.data() + length - 5) == ComputeCrc(request.data(), length - 5);
}

int WordCount(uint8_t countChar) {
    switch (countChar) {
        case '2':
            return 2;
        case '8':
            return 8;
        // The wire digit scheme carried one step past 15: 0x30 + 16.
        case 0x40:
            return 16;
        default:
            return 0;
    }
}

// Does not reject other characters, only their low four bits count. "00348" gives 0x348.
int WireDigitsValue(const uint8_t* p, int digits) {
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        value = value * 16 + ((p[i] - 0x30) & 0xF);
    }
    return value;
}

}  // namespace

KazurUps::KazurUps(const KazurUpsConfig& config) : config_(config), listening_(config.listenBauds) {}

int KazurUps::SpeedOfCode(uint8_t code) {
    switch (code) {
        case '0':
            return 1200;
        case '1':
            return 9600;
        case '2':
            return 19200;
        case '5':
            return 115200;
        default:
            return 0;
    }
}

char KazurUps::EffectiveModelCode() const {
    if (config_.modelCode != 0) {
        return config_.modelCode;
    }
    return config_.memoryProtocol ? '2' : '1';
}

// Gives 0 while more bytes are needed, 1 for a byte that cannot start a request (Answer returns
// nothing for so short a one), otherwise the length of the whole frame, 12 to 21.
size_t KazurUps::RequestLength(const Bytes& pending) const {
    if (pending.empty()) {
        return 0;
    }
    if (pending[0] != Stx) {
        return 1;
    }
    if (pending.size() < 7) {
        return 0;
    }
    // A length field other than "0" and a digit cannot start a request: drop the STX and resynchronise.
    if (pending[5] != '0' || pending[6] < '0' || pending[6] > '9') {
        return 1;
    }
    return static_cast<size_t>(EnvelopeLength + (pending[6] - '0'));
}

Bytes KazurUps::Answer(const Bytes& request, int baud) {
    // A `baud` of 0 means the network, where there is no line speed to match.
    if (baud != 0 && listening_.count(baud) == 0) {
        return {};
    }
    if (request.size() < static_cast<size_t>(EnvelopeLength) || !RequestCheckHolds(request)) {
        return {};
    }
    const std::string command(request.begin() + 3, request.begin() + 5);
    if (command == "SB") {
        const int speed = SpeedOfCode(request[7]);
        if (speed == 0 || config_.refuseSpeed) {
            return Refusal(request);
        }
        // Replaces the whole set, so the old speed goes deaf even when the answer below is
        // withheld. A refused SB leaves the set as it was.
        listening_ = {speed};
        if (speed == 1200 && !config_.answersReset) {
            return {};
        }
        return ShortAnswer(request);
    }
    if (command == "GI") {
        return IdentificationAnswer();
    }
    if (command == "GE") {
        if (!config_.reportsVersion) {
            return ShortAnswer(request);
        }
        // The 16 payload bytes are exactly the two version fields, 12 and 4.
        Bytes answer = Envelope(request, 28);
        PutText(answer, 7, config_.dspVersion, 12);
        PutText(answer, 19, config_.fpgaVersion, 4);
        return Sealed(answer);
    }
    if (command == "GM" && request.size() == 16) {
        Bytes answer = Envelope(request, 16);
        WriteWireWord(answer.data() + 7, ConfigWord(WireDigitsValue(request.data() + 9, 2)));
        return Sealed(answer);
    }
    if (command == "GN") {
        // The ratings take bytes 7..16; the other 12 payload bytes stay '0'.
        Bytes answer = Envelope(request, 34);
        PutFiveDigits(answer.data() + 7, config_.nominalVA);
        PutFiveDigits(answer.data() + 12, config_.nominalW);
        return Sealed(answer);
    }
    if (command == "HR" && request.size() == 13 && !config_.memoryProtocol) {
        return HistoryAnswer(request);
    }
    if (command == "GW" && request.size() == 19 && config_.memoryProtocol) {
        return MemoryAnswer(request);
    }
    // Also reached by a known command of the wrong size or for the other history protocol.
    return Refusal(request);
}

// Selectors 1 and 2 read events, 3 and 4 data; the odd ones start over and the even ones go on.
// With three event blocks, 1, 2, 2 gives blocks 0, 1 and 2, and a further 2 the closing answer.
Bytes KazurUps::HistoryAnswer(const Bytes& request) {
    const int selector = request[7] - 0x30;
    if (selector == 0) {
        return ShortAnswer(request);
    }
    if (selector < 1 || selector > 4) {
        return Refusal(request);
    }
    const bool data = selector >= 3;
    // A reference, so that the increment below reaches the member; each kind keeps its own place.
    int& sent = data ? dataSent_ : eventSent_;
    if (selector == 1 || selector == 3) {
        sent = 0;
    }
    if (sent >= (data ? config_.dataBlocks : config_.eventBlocks)) {
        return ShortAnswer(request);  // closing answer: length field "00"
    }
    const auto block = data ? DataBlock(sent) : EventBlock(sent);
    ++sent;
    Bytes answer = Envelope(request, BlockLength);
    std::copy(block.begin(), block.end(), answer.begin() + 7);
    // History blocks carry a plain byte sum instead of the CRC. It cannot overflow: 128 * 255 is
    // 32640.
    uint16_t sum = 0;
    for (uint8_t b : block) {
        sum = static_cast<uint16_t>(sum + b);
    }
    WriteWireWord(answer.data() + 135, sum);
    answer[139] = Etx;
    return answer;
}

Bytes KazurUps::MemoryAnswer(const Bytes& request) {
    const int words = WordCount(request[7]);
    const char area = static_cast<char>(request[8]);
    if (words == 0 || (area != '0' && area != '1')) {
        return Refusal(request);
    }
    const int address = WireDigitsValue(request.data() + 9, 5);
    Bytes answer = Envelope(request, EnvelopeLength + 7 + 4 * words);
    // Echoes the word count, area and address (1 + 1 + 5 characters), which is why the words start
    // at byte 14.
    std::copy(request.begin() + 7, request.begin() + 14, answer.begin() + 7);
    for (int k = 0; k < words; ++k) {
        // The mask keeps the address within its five digits: after 0xFFFFF comes 0.
        MemoryCharacters(area, (address + k) & 0xFFFFF, answer.data() + 14 + 4 * k);
    }
    return Sealed(answer);
}

Bytes KazurUps::CorruptCheck(const Bytes& answer) const {
    Bytes corrupt = answer;
    if (corrupt.size() < 6) {
        return corrupt;
    }
    uint8_t& digit = corrupt[corrupt.size() - 2];  // last digit of the check word
    // Differs from the old digit whatever that was, while length and framing stay intact, so only
    // the check can fail.
    digit = digit == '0' ? '1' : '0';
    return corrupt;
}

Bytes KazurUps::Refusal(const Bytes& request) const {
    if (request.size() < 5) {
        return {};
    }
    Bytes answer = Envelope(request, ShortLength);
    // NAK replaces the first command character before sealing, so the check word covers it; the
    // second one is still echoed.
    answer[3] = Nak;
    return Sealed(answer);
}

Bytes KazurUps::IdentificationAnswer() const {
    // Bytes not set below (53..56, 59, 61 and 62) stay '0' and count in the CRC, which covers
    // bytes up to 62.
    Bytes answer(IdentificationLength, '0');
    const uint8_t head[] = {Stx, '1', '0', 'G', 'I', '3', '8'};  // 56 payload bytes
    std::copy(std::begin(head), std::end(head), answer.begin());
    PutText(answer, 7, config_.serialNumber, 16);
    PutText(answer, 23, config_.model, 16);
    PutText(answer, 39, config_.firmware, 12);
    answer[51] = static_cast<uint8_t>(config_.ioConfig);
    answer[52] = static_cast<uint8_t>(config_.upsType);
    answer[57] = static_cast<uint8_t>(config_.batteryBenches);
    answer[58] = static_cast<uint8_t>(config_.batteriesPerBench);
    answer[60] = static_cast<uint8_t>(EffectiveModelCode());
    WriteWireWord(answer.data() + 63, ComputeCrc(answer.data(), 63));
    answer[67] = Etx;
    return answer;
}

std::array<uint8_t, 128> KazurUps::EventBlock(int index) const {
    return Block('E', index);
}

std::array<uint8_t, 128> KazurUps::DataBlock(int index) const {
    return Block('D', index);
}

// Blocks 2k and 2k+1 of a kind share a window: together they hold every byte value.
std::array<uint8_t, 128> KazurUps::Block(uint32_t kind, int index) const {
    std::array<uint8_t, 128> block{};
    for (uint32_t i = 0; i < block.size(); ++i) {
        // Counts bytes through all blocks of the kind: block 3 starts at 384. The hash takes only
        // the window number, so both blocks of a pair get the same one.
        const uint32_t position = static_cast<uint32_t>(index) * block.size() + i;
        block[i] = CoveringByte(Mix(config_.seed, kind, position / CoveringWindow, CoveringWindow), position);
    }
    return block;
}

uint16_t KazurUps::ConfigWord(int index) const {
    return static_cast<uint16_t>(Mix(config_.seed, 'C', static_cast<uint32_t>(index), 0));
}

void KazurUps::MemoryCharacters(char area, int address, uint8_t* out) const {
    const int offset = address - TextBlockAddress;
    if (area != '0' || offset < 0 || offset >= TextBlockWords) {
        WriteWireWord(out, MemoryWord(area, address));
        return;
    }
    std::string text = config_.textBlock.substr(0, TextBlockLength);
    // Padding to the full 96 characters keeps the indexing below in range: the last word reads up
    // to text[95].
    text.resize(TextBlockLength, ' ');
    const int read = offset / TextBlockReadWords;
    // Pairs are numbered 0..15 within a read of 8 words, by the word's place in the block and not
    // by where the request began.
    const int firstPair = 2 * (offset % TextBlockReadWords);
    for (int half = 0; half < 2; ++half) {
        const int p = firstPair + half;
        const int at = 32 * read + 2 * p;
        // The cast wraps a negative difference modulo 256. Word 0x349 starts with p = 2 and at =
        // 4: it sends text[5] less 10, then text[4] less 6, so 'R' in text[4] leaves as 'L'.
        out[2 * half] = static_cast<uint8_t>(static_cast<uint8_t>(text[at + 1]) - TextSecondMultiplier * p);
        out[2 * half + 1] = static_cast<uint8_t>(static_cast<uint8_t>(text[at]) - TextFirstMultiplier * p);
    }
}

uint16_t KazurUps::MemoryWord(char area, int address) const {
    const bool events = area == '0';
    const int textOffset = address - TextBlockAddress;
    // This range must stay the same as in MemoryCharacters. Inside it the word is decoded from the
    // characters, outside it the characters are written from the word; if the two tests disagreed,
    // the methods could call each other without end.
    if (events && textOffset >= 0 && textOffset < TextBlockWords) {
        uint8_t characters[4];
        MemoryCharacters(area, address, characters);
        return DecodeWord(characters);
    }
    if (address == RingEndAddress) {
        return static_cast<uint16_t>(events ? config_.eventEnd : config_.dataEnd);
    }
    if (address == RingStartAddress) {
        return static_cast<uint16_t>(events ? config_.eventStart : config_.dataStart);
    }
    // A separate kind for each area gives the same address its own hash input in both.
    return static_cast<uint16_t>(Mix(config_.seed, events ? 'M' : 'N', static_cast<uint32_t>(address), 0));
}

}  // namespace ondravel

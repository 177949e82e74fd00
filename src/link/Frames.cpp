#include "link/Frames.h"

#include <cstdio>
#include <cstring>

#include "base/Trace.h"

namespace ondravel {

namespace {

// Reads up to byte 134 whatever the frame's length, so VerifyFrame tests the length first. The
// largest sum, 128 * 255 = 32640, fits in 16 bits.
uint16_t PayloadSum(const uint8_t* frame) {
    uint16_t sum = 0;
    for (int i = 7; i <= 134; ++i) {
        sum = static_cast<uint16_t>(sum + frame[i]);
    }
    return sum;
}

uint16_t VorneBlockSum(const uint8_t* frame) {
    uint16_t sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum = static_cast<uint16_t>(sum + frame[i]);
    }
    return sum;
}

// The test that `checkKind` makes of a frame of `length` bytes: Kazur's is chosen by the length.
CheckKind TestOf(CheckKind checkKind, int length) {
    if (checkKind != CheckKind::Kazur) {
        return checkKind;
    }
    if (length == GiAnswerLength) {
        return CheckKind::None;
    }
    return length == BlockAnswerLength ? CheckKind::KazurSum : CheckKind::KazurCrc;
}

// Writes the fixed head of a request: STX, address "01", the command and the payload length field.
void WriteHead(uint8_t* frame, const char* command, int payloadLength) {
    // The length is added to '0' as one wire digit, so it must lie in 0..15.
    frame[0] = Stx;
    frame[1] = '0';
    frame[2] = '1';
    frame[3] = static_cast<uint8_t>(command[0]);
    frame[4] = static_cast<uint8_t>(command[1]);
    frame[5] = '0';
    frame[6] = static_cast<uint8_t>('0' + payloadLength);
}

}  // namespace

const uint8_t GiRequest[12] = {0x02, '0', '1', 'G', 'I', '0', '0', '0', '1', '5', '1', 0x03};

// Byte 0 (STX) is left out and n is exclusive; with n of 1 or less the result is the initial
// value.
uint16_t ComputeCrc(const uint8_t* frame, int n) {
    unsigned crc = 0x554D;
    for (int i = 1; i < n; ++i) {
        // Folds in a whole byte at once instead of bit by bit; the second mask keeps x to eight
        // bits for the shifts below.
        unsigned x = (frame[i] ^ crc) & 0xFF;
        x = (x ^ (x << 4)) & 0xFF;
        crc = ((x << 8) ^ (x << 3) ^ (x >> 4) ^ (crc >> 8)) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

char HexDigitChar(char c) {
    if (c >= 'A' && c <= 'F') {
        return static_cast<char>(':' + (c - 'A'));
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<char>(':' + (c - 'a'));
    }
    return c;
}

// 0x1A2F is written as the bytes 31 3A 32 3F, the characters 1:2?.
void WriteWireWord(uint8_t* p, uint16_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(0x30 + ((value >> (12 - 4 * i)) & 0xF));
    }
}

// Four '0' characters weigh 0x33330 together; its low 16 bits are the 0x3330 taken off, so "0000"
// reads as 0.
uint16_t ReadCheckWord(const uint8_t* p) {
    const unsigned value = p[0] * 4096u + p[1] * 256u + p[2] * 16u + p[3] - 0x3330u;
    return static_cast<uint16_t>(value & 0xFFFF);
}

int VerifyFrame(const uint8_t* frame, int length, CheckKind checkKind, Trace& trace) {
    const CheckKind test = TestOf(checkKind, length);
    if (test != CheckKind::KazurCrc && test != CheckKind::KazurSum && test != CheckKind::VorneBlock) {
        return 0;
    }
    if (test != CheckKind::VorneBlock && length < FrameEnvelopeLength) {
        // Too short to hold an envelope: there is no check word to read.
        trace.Format("\n\rBAD CRC: frame of %d bytes  ", length);
        return 1;
    }
    // The payload sum covers bytes 7..134 of a block and the VORNE sum bytes 0..102: a shorter frame
    // would be judged on bytes past its end.
    if ((test == CheckKind::KazurSum && length < BlockAnswerLength - 5) ||
        (test == CheckKind::VorneBlock && length < VorneBlockLength)) {
        trace.Format("\n\rBAD Checksum: frame of %d bytes  ", length);
        return 1;
    }
    uint16_t stored = 0;
    uint16_t computed = 0;
    if (test == CheckKind::VorneBlock) {
        stored = static_cast<uint16_t>(frame[101] + 256 * frame[102]);
        computed = VorneBlockSum(frame);
    } else {
        stored = ReadCheckWord(frame + length - 5);
        computed = test == CheckKind::KazurCrc ? ComputeCrc(frame, length - 5) : PayloadSum(frame);
    }
    if (stored == computed) {
        return 0;
    }
    const char* format = test == CheckKind::KazurCrc ? "\n\rBAD CRC: Suma: %u[%XH]  CRC_Word: %u[%XH]  "
                                                     : "\n\rBAD Checksum: Suma: %u[%XH]  Checksum: %u[%XH]  ";
    char line[120];
    std::snprintf(line, sizeof line, format, unsigned{stored}, unsigned{stored}, unsigned{computed},
                  unsigned{computed});
    trace.Text(line);
    return 1;
}

bool CheckAnswer(const uint8_t* frame, int count, CheckKind checkKind, Trace& trace, const char* link) {
    const CheckKind test = TestOf(checkKind, count);
    // The block sum covers bytes 0..102; a shorter answer would be judged on bytes it never sent.
    const bool shortVorneBlock = test == CheckKind::VorneBlock && count < VorneBlockLength;
    if (shortVorneBlock || VerifyFrame(frame, count, test, trace) != 0) {
        trace.Format(test == CheckKind::KazurCrc ? "%s: bad CRC" : "%s: bad checksum", link);
        return false;
    }
    return true;
}

// Head and payload must be in place first. With one payload byte the CRC covers bytes 1..7, the
// check word fills bytes 8..11 and ETX is byte 12.
void SealRequest(uint8_t* frame, int payloadLength) {
    WriteWireWord(frame + 7 + payloadLength, ComputeCrc(frame, 7 + payloadLength));
    frame[11 + payloadLength] = Etx;
}

void BuildSbRequest(uint8_t* frame, uint8_t speedCode) {
    WriteHead(frame, "SB", 1);
    frame[7] = speedCode;
    SealRequest(frame, 1);
}

void BuildHrRequest(uint8_t* frame, uint8_t selector) {
    WriteHead(frame, "HR", 1);
    frame[7] = static_cast<uint8_t>(0x30 + selector);
    SealRequest(frame, 1);
}

void BuildGwRequest(uint8_t* frame, uint8_t countChar, uint8_t areaChar, int address) {
    char digits[8];
    // The mask keeps the text to exactly five digits, which the loop below relies on; 0x1A2B3 is
    // sent as 1:2;3.
    std::snprintf(digits, sizeof digits, "%05X", static_cast<unsigned>(address) & 0xFFFFFu);
    WriteHead(frame, "GW", 7);
    frame[7] = countChar;
    frame[8] = areaChar;
    for (int i = 0; i < 5; ++i) {
        frame[9 + i] = static_cast<uint8_t>(HexDigitChar(digits[i]));
    }
    SealRequest(frame, 7);
}

void BuildGeRequest(uint8_t* frame) {
    WriteHead(frame, "GE", 0);
    SealRequest(frame, 0);
}

void BuildGmRequest(uint8_t* frame, int index) {
    char digits[4];
    // Masked to two digits; index 47 (2F) is sent as 2?.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(index) & 0xFFu);
    WriteHead(frame, "GM", 4);
    frame[7] = '1';
    frame[8] = '0';
    frame[9] = static_cast<uint8_t>(HexDigitChar(digits[0]));
    frame[10] = static_cast<uint8_t>(HexDigitChar(digits[1]));
    SealRequest(frame, 4);
}

void BuildGnRequest(uint8_t* frame) {
    WriteHead(frame, "GN", 0);
    SealRequest(frame, 0);
}

// '4' and ':' give 4 * 16 + 10 = 0x4A. A character outside the wire digits is not rejected; the
// result wraps to a byte.
uint8_t WordHighByte(const uint8_t* c) {
    return static_cast<uint8_t>(16u * (c[0] - 0x30u) + (c[1] - 0x30u));
}

uint8_t WordLowByte(const uint8_t* c) {
    return static_cast<uint8_t>(16u * (c[2] - 0x30u) + (c[3] - 0x30u));
}

uint16_t DecodeWord(const uint8_t* c) {
    return static_cast<uint16_t>(WordHighByte(c) << 8 | WordLowByte(c));
}

// Characters are not tested: one below '0' counts as negative and can make the whole result
// negative.
long DecodeFiveDigits(const uint8_t* c) {
    return (c[0] - 0x30L) * 65536 + (c[1] - 0x30L) * 4096 + (c[2] - 0x30L) * 256 + (c[3] - 0x30L) * 16 +
           (c[4] - 0x30L);
}

void RequestAsText(const uint8_t* frame, int length, char* out) {
    if (length > 0) {
        std::memcpy(out, frame, static_cast<size_t>(length));
    }
    // A length of zero or less gives an empty text.
    out[length > 0 ? length : 0] = '\0';
}

}  // namespace ondravel

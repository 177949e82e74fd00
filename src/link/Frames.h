#pragma once
// The KAZUR frame envelope: wire digits, the 16-bit check word, answer checks and the request
// builders; and the VORNE 103-byte block sum.

#include <cstdint>

#include "base/Trace.h"

namespace ondravel {

constexpr uint8_t Stx = 0x02;
constexpr uint8_t Etx = 0x03;
constexpr uint8_t Nak = 0x15;

// How an answer is checked: what a request asks of its answer (LinkRequest, the links' reads), and
// the frame test that CheckAnswer and VerifyFrame make of it. A KAZUR answer's test is chosen by its
// length: the 68-byte identification is taken as it comes, the 140-byte block is judged by its payload
// sum, any other by its CRC.
enum class CheckKind : uint8_t {
    None,        // taken as it comes
    Kazur,       // a KAZUR answer: the test its length calls for
    VorneBlock,  // the VORNE block sum: bytes 0..99 against bytes 101 and 102
    KazurCrc,    // the CRC in the check word of a KAZUR frame
    KazurSum,    // the payload sum of a KAZUR block answer (bytes 7..134) in its check word
};

// CRC of frame[1] .. frame[n - 1] (initial value 0x554D, reflected CCITT polynomial, no final XOR).
uint16_t ComputeCrc(const uint8_t* frame, int n);

// "A".."F" and "a".."f" become the wire digits ":".."?"; every other byte is returned unchanged.
char HexDigitChar(char c);

// 0 when the frame passes the test of `checkKind` (None, and a value that is no kind, test nothing),
// 1 when not (after one trace line, into `trace`, the caller's own).
int VerifyFrame(const uint8_t* frame, int length, CheckKind checkKind, Trace& trace);

// Judges a received answer by its length and check kind; false after its trace lines. Under VorneBlock
// an answer shorter than the 103-byte block is refused: its sum would cover bytes it never sent. Under
// Kazur an answer shorter than 12 bytes has no check word and is refused as a bad CRC. `link` begins
// the line that says which check failed ("Serial Error: bad CRC").
bool CheckAnswer(const uint8_t* frame, int count, CheckKind checkKind, Trace& trace, const char* link);

// Writes the four wire digits of `value` at p[0..3], most significant nibble first.
void WriteWireWord(uint8_t* p, uint16_t value);

// The 16-bit value of the check word at p[0..3]: (p0*4096 + p1*256 + p2*16 + p3 - 0x3330) mod 65536.
uint16_t ReadCheckWord(const uint8_t* p);

// Writes the check word of a request with n payload bytes (CRC of bytes 1..6+n) and the end byte.
void SealRequest(uint8_t* frame, int payloadLength);

// Request builders. Lengths: GI 12, SB 13, HR 13, GW 19, GE 12, GM 16, GN 12.
extern const uint8_t GiRequest[12];
constexpr int GiRequestLength = 12;
// A frame's envelope: STX, address, command, length field, check word and ETX.
constexpr int FrameEnvelopeLength = 12;
// The identification answer to GI, and the short answer (the envelope alone, no data) with which a UPS
// refuses a request.
constexpr int GiAnswerLength = 68;
constexpr int ShortAnswerLength = FrameEnvelopeLength;
// A block-protocol answer (HR): its payload sum covers bytes 7..134.
constexpr int BlockAnswerLength = 140;
// A VORNE block: the sum of its bytes 0..99 stands in bytes 101 and 102.
constexpr int VorneBlockLength = 103;
void BuildSbRequest(uint8_t* frame, uint8_t speedCode);
void BuildHrRequest(uint8_t* frame, uint8_t selector);
void BuildGwRequest(uint8_t* frame, uint8_t countChar, uint8_t areaChar, int address);
void BuildGeRequest(uint8_t* frame);
void BuildGmRequest(uint8_t* frame, int index);
void BuildGnRequest(uint8_t* frame);

// A word of an answer, four characters c0..c3 most significant first: high byte
// (16*(c0-0x30) + (c1-0x30)) mod 256, low byte (16*(c2-0x30) + (c3-0x30)) mod 256.
uint8_t WordHighByte(const uint8_t* c);
uint8_t WordLowByte(const uint8_t* c);
uint16_t DecodeWord(const uint8_t* c);

// The number of five characters c0..c4: (c0-0x30)*65536 + (c1-0x30)*4096 + ... + (c4-0x30), signed.
long DecodeFiveDigits(const uint8_t* c);

// The request as text for the trace ("\n Prepared message: %s"): the bytes as characters.
// `out` holds at least length + 1 bytes.
void RequestAsText(const uint8_t* frame, int length, char* out);

}  // namespace ondravel

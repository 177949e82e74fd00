#pragma once
// A simulated KAZUR UPS: "kazur-block" (history in 128-byte blocks, HR requests) or "kazur-memory"
// (history read as memory words, GW requests). Answers carry correct check words. All contents are
// deterministic functions of the configuration, so tests can build the files they expect.
//
// It stays silent on a request whose check word is wrong (the GI request must be the
// fixed frame) and at a line speed it is not listening on; it refuses (NAK) a request it does not know,
// HR on a memory-protocol UPS and GW on a block-protocol UPS. An accepted SB request moves it to the
// asked speed after its answer.

#include <array>
#include <set>
#include <string>

#include "upssim/core/UpsPersonality.h"

namespace ondravel {

struct KazurUpsConfig {
    bool memoryProtocol = false;                   // false: kazur-block, true: kazur-memory
    std::string serialNumber = "KZ1234567890123";  // identification bytes 7..22 (16, zero padded)
    std::string model = "KAZUR 10 KVA";            // bytes 23..38
    std::string firmware = "FW 01.02.03";          // bytes 39..50
    char ioConfig = '3';                           // byte 51
    char upsType = '1';                            // byte 52
    char batteryBenches = '2';                     // byte 57
    char batteriesPerBench = '8';                  // byte 58
    char modelCode = 0;                            // byte 60; 0: '1' for block, '2' for memory
    bool reportsVersion = true;                    // GE answered with 28 bytes, else the 12-byte answer
    std::string dspVersion = "DSP 2.10.07";        // GE bytes 7..18
    std::string fpgaVersion = "F1.3";              // GE bytes 19..22
    int eventBlocks = 3;                           // block protocol: HR answers with a block
    int dataBlocks = 5;
    int eventStart = 950, eventEnd = 5;  // memory protocol: ring indexes (words 0x7FFF / 0x7FFE)
    int dataStart = 239, dataEnd = 1;
    unsigned seed = 1;                       // block and memory contents
    long nominalVA = 6000, nominalW = 4800;  // GN answer
    // Memory protocol: the configuration text block, 96 characters at words 0x348..0x35F of area "0",
    // space padded; the UPS keeps it scrambled.
    std::string textBlock = "KAZUR 10 KVA - plant room 2, rack B - serviced 05/2024 - next check 05/2025";
    std::set<int> listenBauds = {1200};  // serial: speeds the UPS answers at until an SB moves it
    bool refuseSpeed = false;            // SB answered with NAK (byte 3 = 0x15)
    bool answersReset = true;            // false: the SB back to 1200 baud is obeyed without an answer
};

class KazurUps : public UpsPersonality {
  public:
    explicit KazurUps(const KazurUpsConfig& config);

    size_t RequestLength(const Bytes& pending) const override;
    Bytes Answer(const Bytes& request, int baud) override;
    Bytes CorruptCheck(const Bytes& answer) const override;
    Bytes Refusal(const Bytes& request) const override;

    // Contents, for tests.
    Bytes IdentificationAnswer() const;                    // 68 bytes
    std::array<uint8_t, 128> EventBlock(int index) const;  // block protocol, 0-based
    std::array<uint8_t, 128> DataBlock(int index) const;
    uint16_t ConfigWord(int index) const;               // GM answer word, 0..255
    uint16_t MemoryWord(char area, int address) const;  // area '0' or '1'; 0x7FFE/0x7FFF: ring indexes
    // The four characters a GW answer carries for one memory word: its wire digits, or in the text
    // block the scrambled characters themselves.
    void MemoryCharacters(char area, int address, uint8_t* out) const;
    char EffectiveModelCode() const;
    const std::set<int>& ListeningBauds() const { return listening_; }

    // Line speed of an SB speed code ("0" 1200, "1" 9600, "2" 19200, "5" 115200); 0 for another code.
    static int SpeedOfCode(uint8_t code);

  private:
    Bytes HistoryAnswer(const Bytes& request);                       // HR
    Bytes MemoryAnswer(const Bytes& request);                        // GW
    std::array<uint8_t, 128> Block(uint32_t kind, int index) const;  // an event ('E') or data ('D') block

    KazurUpsConfig config_;
    std::set<int> listening_;
    int eventSent_ = 0;
    int dataSent_ = 0;
};

}  // namespace ondravel

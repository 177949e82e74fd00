#pragma once
// The record steps of a KAZUR download, the same over both links: identification, then the event
// records, the data records and the configuration as chosen, each kind under its own progress window,
// every answer handed to the writers.

#include "download/DownloadContext.h"

namespace ondravel {

class KazurExchange;
class Progress;

// Model codes "0" and "1" mean a block-protocol UPS; every other byte a memory-protocol UPS.
bool IsBlockProtocol(char modelCode);

class KazurRecords {
  public:
    KazurRecords(DownloadContext& context, Progress& progress, KazurExchange& exchange);

    // Identifies the UPS, rewrites `baseName` (256 bytes) with its serial number and fetches the chosen
    // kinds. False at the first failed exchange or output file not written whole: the exchange's
    // ErrorText() says which, and the progress window of the kind that failed is still open.
    bool Run(char* baseName);

  private:
    bool Identify(char* baseName);
    bool BlockEvents();
    bool BlockData();
    // Whether a block loop may use its answer after `earlierAnswers` others: past the most blocks of a
    // kind only the closing answer is. False with the exchange failed, before anything of it is written.
    bool AnswerAllowed(int earlierAnswers, bool closing);
    // Ends the download at a file not written whole; the box names it (context.WriteFailure).
    bool WriteFailed();
    bool MemoryEvents();
    bool MemoryData();
    struct MemoryKind;
    bool MemoryRecords(const MemoryKind& kind);
    bool Configuration();
    bool MemoryConfiguration();
    struct ConfigWordRun;
    bool ReadConfigWords(const ConfigWordRun& run);

    // Ring indexes of a memory area: the end index in word 0x7FFE, the start index in word 0x7FFF.
    bool ReadRingIndexes(uint8_t area, int* start, int* end);
    // `reads` reads of 16 words from `firstAddress` on, copied low byte first into `image`.
    bool ReadMemoryImage(uint8_t area, int firstAddress, int reads, uint8_t* image, const char* stepText);
    // One exchange whose request is first written to the trace.
    bool TracedExchange(const uint8_t* request, int length, int expected, int alternative);
    // After the exchange of a read whose only answer is its data: whether the whole answer came. A
    // refusal (the short answer) holds none; it fails the exchange as the link's reception error.
    bool WholeAnswer(int expected);
    // OutputFileName: the base name and `extension`.
    void SetOutputFile(const char* extension);
    bool BlockProtocol() const { return IsBlockProtocol(context_.ModelCode); }

    DownloadContext& context_;
    Progress& progress_;
    KazurExchange& exchange_;
    const char* baseName_ = "";
};

}  // namespace ondravel

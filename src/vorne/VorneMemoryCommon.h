#pragma once
// Pieces shared by the two memory dump operations: request and answer sizes, the judgement of a
// new-protocol block answer, storing a block and writing the dump.

#include <cstdint>

namespace ondravel {

struct DownloadContext;
class DownloadUi;
class Progress;
struct VorneLinkRules;

constexpr int MemoryBlockSize = 128;
constexpr int NewBlockRequestSize = 5;
constexpr int NewBlockAnswerSize = 130;
constexpr int OldRequestSize = 13;  // address read and closing requests
constexpr int OpeningRequestSize = 5;
constexpr int AddressReadAnswerSize = 129;
constexpr uint8_t MemoryAcknowledge = 0xB0;  // the opening's acknowledgement, and the new protocol's refusal

// The progress label of every memory step.
extern const char* const MemoryProgressText;  // "Please wait ...  memory records downloading"

extern const uint8_t OpeningRequest[OpeningRequestSize];
extern const uint8_t ClosingRequest[OldRequestSize];

// Null when `answer` (of `count` bytes) is a good new-protocol block, judged by its first 130 bytes;
// otherwise the box text.
const char* JudgeNewBlockAnswer(const uint8_t* answer, int count);

// Copies the block's data into slot `block` and steps the progress window.
void StoreMemoryBlock(DownloadContext& context, Progress& progress, int block, const uint8_t* data);

// Gives the UPS time between two block requests, on the links whose rules ask for it.
void PauseBetweenBlocks(const DownloadContext& context, const VorneLinkRules& rules);

// Appends slots 0..33 to the ".ram" file; false when it was not written whole.
bool WriteMemoryDump(DownloadContext& context);

void ShowMemoryError(DownloadUi& ui, const char* text);

}  // namespace ondravel

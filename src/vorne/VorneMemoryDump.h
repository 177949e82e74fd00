#pragma once
// The VORNE memory dump: 34 blocks of 128 bytes into the ".ram" file, by the new protocol (block by
// number) or the old one (opening, 34 address reads, closing). They work on the download's open link
// and the open progress window.

#include <cstdint>

namespace ondravel {

struct DownloadContext;
class DownloadUi;
class Progress;
class Link;

constexpr int MemoryBlocks = 34;

// How a memory dump ended.
enum class MemoryDumpResult : uint8_t {
    Written,    // every block is in the file
    Failed,     // a block did not come (its box, if any, has been shown)
    NotWritten  // every block came but the file was not written whole: the download ends
};
extern const uint32_t MemoryAddressTable[MemoryBlocks];

void BuildMemoryBlockRequest(uint8_t* request, int block);         // 5 bytes
void BuildAddressReadRequest(uint8_t* request, uint32_t address);  // 13 bytes

// True when bytes 128..129 of a new-protocol block answer hold the 16-bit little-endian sum of
// bytes 0..127.
bool MemoryBlockSumHolds(const uint8_t* answer);

// The dumps over the download's open link, with the boxes of the link's row of VorneLinkRules.
MemoryDumpResult MemoryDumpNew(Link& link, DownloadContext& context, DownloadUi& ui, Progress& progress);
MemoryDumpResult MemoryDumpOld(Link& link, DownloadContext& context, DownloadUi& ui, Progress& progress);

}  // namespace ondravel

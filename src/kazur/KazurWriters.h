#pragma once
// The KAZUR record writers. Each appends to context.OutputFileName (text, CR LF line ends on every
// platform) and returns 0 when written, 1 when a ring writer has nothing to write, 2 when the file
// could not be opened or written whole (context.WriteFailure then says which file and why).

#include <cstdint>

namespace ondravel {

struct DownloadContext;

// Where the two memory images lie in RecordBuffer.
constexpr int EventImageOffset = 15616;
constexpr int EventImageSize = 7680;  // 960 records of 8 bytes
constexpr int EventRecords = 960;
constexpr int DataImageOffset = 23296;
constexpr int DataImageSize = 61440;  // 240 records of 256 bytes
constexpr int DataRecords = 240;

// The two multipliers of the text-block descrambling (constants of the UPS family).
extern const int TextBlockFirstMultiplier;   // for the character at byte 15 + 2p
extern const int TextBlockSecondMultiplier;  // for the character at byte 14 + 2p

int AppendBlockLine(DownloadContext& context, const uint8_t* answer);
int AppendConfigRecord(DownloadContext& context, const uint8_t* answer, int index, const uint8_t* ident);
int AppendConfigWords(DownloadContext& context, const uint8_t* answer, int read);
int AppendConfigText(DownloadContext& context, const uint8_t* answer, int read);
int AppendNominalData(DownloadContext& context, const uint8_t* answer, const uint8_t* ident);
int WriteEventRing(DownloadContext& context, int start, int end);
int WriteDataRing(DownloadContext& context, int start, int end);

}  // namespace ondravel

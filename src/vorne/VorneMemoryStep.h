#pragma once
// The memory step of a VORNE download: the new memory protocol, and the old one when the new fails.

#include <functional>

struct DownloadContext;
class Progress;

// One memory dump on the download's link: 0 success, 1 failure.
using MemoryDumpOperation = std::function<int()>;

// Dumps into base name + ".ram". Returns the last protocol's result (0 success, 1 failure); sets
// *writeFailed when the blocks arrived but could not be written to the file.
int RunVorneMemoryStep(DownloadContext& context, Progress& progress, const char* baseName,
                       MemoryDumpOperation newDump, MemoryDumpOperation oldDump, bool* writeFailed);

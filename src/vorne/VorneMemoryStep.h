#pragma once
// The memory step of a VORNE download: the new memory protocol, and the old one when the new fails.

struct DownloadContext;
class DownloadUi;
class Progress;

using MemoryDumpOperation = int (*)(DownloadContext&, DownloadUi&, Progress&);

// Dumps into base name + ".ram". Returns the last protocol's result (0 success, 1 failure); sets
// *writeFailed when the blocks arrived but could not be written to the file.
int RunVorneMemoryStep(DownloadContext& context, DownloadUi& ui, Progress& progress, const char* baseName,
                       MemoryDumpOperation newDump, MemoryDumpOperation oldDump, bool* writeFailed);

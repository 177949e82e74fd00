#pragma once
// The memory step of a VORNE download: the new memory protocol, and the old one when the new fails.

#include <functional>

#include "vorne/VorneMemoryDump.h"

namespace ondravel {

struct DownloadContext;
class Progress;

// One memory dump on the download's link.
using MemoryDumpOperation = std::function<MemoryDumpResult()>;

// Dumps into base name + ".ram". Returns the last protocol's result. A file that could not be written
// ends the step at once: the old protocol is not tried after the new one's blocks failed to reach it.
MemoryDumpResult RunVorneMemoryStep(DownloadContext& context, Progress& progress, const char* baseName,
                                    MemoryDumpOperation newDump, MemoryDumpOperation oldDump);

}  // namespace ondravel

#pragma once
// The files a KAZUR download writes, each extension named once: the block protocol's ".khe/.khd/.kcf"
// and the memory protocol's ".vhe/.vhd/.vcd", each after the base name with the UPS's serial number.

#include "download/FileNaming.h"

namespace ondravel {

constexpr const char* BlockEventsExtension = ".khe";
constexpr const char* BlockDataExtension = ".khd";
constexpr const char* BlockConfigExtension = ".kcf";
constexpr const char* MemoryEventsExtension = ".vhe";
constexpr const char* MemoryDataExtension = ".vhd";
constexpr const char* MemoryConfigExtension = ".vcd";

// All six; the block protocol's are the ones asked about under the name as given, data first.
extern const FamilyFiles KazurFiles;

}  // namespace ondravel

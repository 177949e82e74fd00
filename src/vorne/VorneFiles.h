#pragma once
// The files a VORNE download writes, each extension named once: the history's ".his" and the internal
// memory's ".ram", each after the base name with "QTV" in place of the marker.

#include "download/FileNaming.h"

namespace ondravel {

constexpr const char* HistoryExtension = ".his";
constexpr const char* MemoryExtension = ".ram";

// Both, each asked about under the name as given.
extern const FamilyFiles VorneFiles;

}  // namespace ondravel

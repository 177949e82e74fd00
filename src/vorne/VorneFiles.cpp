/*
 * Defines the VorneFiles table from the header's two extension constants; both counts follow the
 * array's size.
 */
#include "vorne/VorneFiles.h"

#include <iterator>

namespace ondravel {

namespace {

constexpr const char* Extensions[] = {HistoryExtension, MemoryExtension};

}  // namespace

const FamilyFiles VorneFiles = {Extensions, std::size(Extensions), std::size(Extensions), false,
                                VorneTemplate};

}  // namespace ondravel

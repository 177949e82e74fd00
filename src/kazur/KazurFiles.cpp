/*
 * Gathers the six extensions in one array and builds from it the constant record, array size
 * included, that file naming takes.
 */
#include "kazur/KazurFiles.h"

#include <iterator>

namespace ondravel {

namespace {

constexpr const char* Extensions[] = {BlockDataExtension,    BlockEventsExtension, BlockConfigExtension,
                                      MemoryEventsExtension, MemoryDataExtension,  MemoryConfigExtension};

}  // namespace

const FamilyFiles KazurFiles = {Extensions, std::size(Extensions), 3, true, KazurTemplate};

}  // namespace ondravel

/*
 * Reads a fixed-width text field; the length bound keeps strnlen inside a field that has no zero
 * byte.
 */
#include "kazur/KazurIdentRecord.h"

#include <cstring>

namespace ondravel {

std::string IdentRecordText(const uint8_t* record, IdentTextField field) {
    const char* start = reinterpret_cast<const char*>(record + field.offset);
    return std::string(start, strnlen(start, static_cast<size_t>(field.length)));
}

}  // namespace ondravel

#include "program/SingleInstance.h"

#include <cstdio>
#include <functional>

namespace ondravel {

const char* const SingleInstanceName = "KAZURDOWNHISTORY";
const char* const AlreadyRunningText = "Kazur history download already run";

namespace {

// Room for a file name (255 bytes) and a mutex name, with the prefix and ".lock".
constexpr size_t LongestEscapedKey = 200;

bool KeptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

std::string PortGuardName(const std::string& portKey) {
    std::string escaped;
    for (const unsigned char c : portKey) {
        if (KeptAsIs(c)) {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    if (escaped.size() > LongestEscapedKey) {
        // A key that long is a path few ports have: its start and a hash of the whole keep it one name.
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(std::hash<std::string>()(portKey)));
        escaped = escaped.substr(0, LongestEscapedKey - 17) + "~" + hash;
    }
    return std::string(SingleInstanceName) + "-" + escaped;
}

}  // namespace ondravel

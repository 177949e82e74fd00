#include "FuzzSockets.h"

#include <cstdio>
#include <cstring>

#include "link/SystemAdapterSockets.h"

namespace ondravel {

namespace {

const char* const HostName = "fuzz-host";

}  // namespace

void FuzzSockets::LocalHostName(char* name, size_t size) {
    std::snprintf(name, size, "%s", HostName);
}

bool FuzzSockets::ResolveHostName(const char* name, uint32_t* address) {
    const uint32_t dotted =
        std::strcmp(name, HostName) == 0 ? ParseDottedAddress("127.0.0.1") : ParseDottedAddress(name);
    // Here `*address` keeps the caller's value.
    if (dotted == AddressNone) {
        return false;
    }
    *address = dotted;
    return true;
}

}  // namespace ondravel

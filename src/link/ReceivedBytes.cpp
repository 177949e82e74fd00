#include "link/ReceivedBytes.h"

#include <atomic>

namespace {

// The window program receives on its download thread.
std::atomic<int64_t> received{0};

}  // namespace

void CountReceivedBytes(int count) {
    if (count > 0) {
        received += count;
    }
}

int64_t ReceivedByteCount() {
    return received.load();
}

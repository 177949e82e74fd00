#pragma once
// The bytes the links have received from the UPS in this process: the command line's closing summary
// tells them.

#include <cstdint>

void CountReceivedBytes(int count);
int64_t ReceivedByteCount();

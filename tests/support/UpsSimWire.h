#pragma once
// Plain POSIX ends of the simulator's transports for tests: a pseudo-terminal slave opened as a
// serial port would be, a loopback TCP connection, and reads bounded in time.

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ondravel {

using WireBytes = std::vector<uint8_t>;

// Opens the slave raw (8N1, no echo) at `speed` (a termios constant such as B9600); -1 on failure.
int OpenPtySlave(const std::string& path, speed_t speed = B9600);
// Connects to 127.0.0.1:port; -1 on failure.
int ConnectLoopback(int port);
// Connects to a numeric IPv4 or IPv6 address and port; -1 on failure.
int ConnectLoopbackAt(const std::string& address, int port);
bool WriteBytes(int fd, const WireBytes& bytes);
// Reads until `count` bytes came or `limitMs` passed; returns what came.
WireBytes ReadCount(int fd, size_t count, int limitMs);
// Reads whatever arrives until nothing more came for `quietMs` (at most `limitMs` in all).
WireBytes ReadUntilQuiet(int fd, int quietMs, int limitMs = 5000);
// One read(): the bytes of the first arrival within `limitMs` (empty when none); `closed` is set
// when the peer ended the stream.
WireBytes ReadOnce(int fd, int limitMs, bool* closed = nullptr);

}  // namespace ondravel

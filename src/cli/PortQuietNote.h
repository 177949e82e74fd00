#pragma once
// The moment until which a serial port is to be left quiet (DownloadContext::SerialPortQuietUntil),
// handed from one command-line download to the next on the same port through the note of the port's
// guard (SingleInstance.h): a script that runs two downloads in a row on one port gets the second's
// opening held back until the UPS's late answer to the first's closing speed reset has come and gone.
// The steady clock counts from the machine's start for every process alike, so the moment means the
// same to the next process.

#include <chrono>
#include <string>

namespace ondravel {

// The note for `until`: the steady clock's count in nanoseconds, as decimal digits.
std::string PortQuietNote(std::chrono::steady_clock::time_point until);

// The moment a note gives, never later than `longest` from `now` (a note of another boot, or planted,
// costs at most that); the default moment (at once) for a note that is empty or not such a count.
std::chrono::steady_clock::time_point PortQuietUntil(const std::string& note,
                                                     std::chrono::steady_clock::time_point now,
                                                     std::chrono::milliseconds longest);

}  // namespace ondravel

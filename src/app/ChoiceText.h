#pragma once
// The texts a technician types for a download's choices, read the same way wherever they are typed
// (the command line, a fleet file): serial device names, record lists and adapter addresses.

#include <string>
#include <vector>

#include "app/DownloadContext.h"

namespace ondravel {

// The port number n of "COMn" (any letter case, n decimal digits without sign), or 0 when `device` is
// not such a name.
long ComPortNumber(const std::string& device);

// COM1..COM8 are the port list's first eight entries; COMn for any other n (any letter case) is
// "OTHER PORT..." with the number n, which reaches every port (\\.\COMn on Windows, /dev/ttyS<n-1> on
// POSIX); anything else is "OTHER PORT..." with the text as typed (a port number or a device path; the
// download refuses any other text).
void ApplySerialDevice(const std::string& device, DownloadChoices* choices);

// The words of a comma-separated list, empty words left out.
std::vector<std::string> SplitList(const std::string& list);

// The record check boxes of the family: the list names exactly the kinds to fetch (an empty list
// fetches nothing). False, with `error` set, for a kind the family does not have.
bool ApplyRecords(const std::string& list, bool kazur, DownloadChoices* choices, std::string* error);

// Four decimal parts of at most three digits and 0..255, joined by points: the links connect to
// numeric addresses only.
bool IsDottedQuad(const std::string& text);

// True when a dot-separated part of the adapter's address begins with a zero and goes on: digits
// ("127.0.0.010") or "0x" ("0x7f.0.0.1"). The system's conversion would read such a part as octal or
// hexadecimal, so the link would reach another adapter than the one written (127.0.0.010 is
// 127.0.0.8); the address is refused instead, never converted.
bool HasLeadingZeroPart(const std::string& address);

// The refusal of such an address: "Address 127.0.0.010: a part begins with 0 (write 127.0.0.10; a
// leading zero would be read as octal)", the suggestion left out when there is none.
std::string LeadingZeroText(const std::string& address);

// A typed text as a message quotes it: whole up to `limit` characters, else its start and "... (N
// characters)", so that a field of megabytes does not fill the screen or the report.
std::string ShownText(const std::string& text, size_t limit = 40);

}  // namespace ondravel

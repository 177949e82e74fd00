#pragma once
// The local date and time, for stamps, trace headers and the date lines of the text files.

#include <ctime>

namespace ondravel {

// The broken-down local time of this moment (the platform's thread-safe conversion).
std::tm LocalNow();

}  // namespace ondravel

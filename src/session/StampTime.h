#pragma once
// The time a download's stamp is read from.

#include <ctime>

namespace ondravel {

// The local time now. Tests of whole programs fix it with the environment variable ONDRAVEL_STAMP_TIME
// ("2024-07-05 14:03:09", local time), so that two runs share one stamp without racing the clock; a
// value that does not read as such a time is not taken.
std::tm StampTime();

// The time `text` ("YYYY-MM-DD HH:MM:SS", years 2000 to 2099) names; false when it names none.
bool ReadStampTime(const char* text, std::tm* time);

}  // namespace ondravel

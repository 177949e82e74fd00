#pragma once
// printf-style formatting into a std::string (no truncation).

#include <cstdarg>
#include <string>

namespace ondravel {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with the arguments already collected.
std::string FormatList(const char* format, va_list args);

}  // namespace ondravel

#pragma once
// Port numbers typed by the user ("OTHER PORT..." number, adapter TCP port).

#include <string>

namespace ondravel {

// Parses a decimal integer as the framework's string-to-integer conversion does: optional sign,
// decimal digits, nothing else. False when the text is not such a number or does not fit 32 bits.
bool ParseDecimalInteger(const std::string& text, long* value);

// The framework's conversion error text: "'%s' is not a valid integer value".
std::string InvalidIntegerText(const std::string& text);

// Caption of the conversion error box (the application's title).
extern const char* const ApplicationTitle;  // "Ondravel"

}  // namespace ondravel

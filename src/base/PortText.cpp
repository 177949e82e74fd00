#include "base/PortText.h"

#include <cstdint>

namespace ondravel {

const char* const ApplicationTitle = "Ondravel";

bool ParseDecimalInteger(const std::string& text, long* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        result = result * 10 + (text[i] - '0');
        if (result > INT32_MAX + 1LL) {
            return false;
        }
    }
    if (negative) {
        result = -result;
    }
    if (result > INT32_MAX || result < INT32_MIN) {
        return false;
    }
    *value = static_cast<long>(result);
    return true;
}

std::string InvalidIntegerText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

}  // namespace ondravel

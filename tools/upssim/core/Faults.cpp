/*
 * Turns the text of a fault into a Fault: ParseFault cuts it at the first two colons and has
 * ParseCount and ParseKind check the pieces. The caller's Fault is written only after every check
 * has passed, so a refused text leaves it unchanged.
 */
#include "upssim/core/Faults.h"

#include <cstdlib>
#include <utility>

namespace ondravel {

namespace {

// A whole decimal number in [0, INT_MAX]; no sign, no blanks, no trailing text.
bool ParseCount(const std::string& text, int* value) {
    // At most nine digits keep the value to 999999999, within a 32-bit int, so atoi cannot
    // overflow.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    *value = std::atoi(text.c_str());
    return true;
}

bool ParseKind(const std::string& text, FaultKind* kind) {
    static const std::pair<const char*, FaultKind> kNames[] = {
        {"silence", FaultKind::Silence}, {"corrupt", FaultKind::CorruptCheck},
        {"nak", FaultKind::Nak},         {"length", FaultKind::WrongLength},
        {"split", FaultKind::Split},     {"disconnect", FaultKind::Disconnect},
        {"garbage", FaultKind::Garbage},
    };
    for (const auto& name : kNames) {
        if (text == name.first) {
            *kind = name.second;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseFault(const std::string& text, Fault* fault) {
    const size_t first = text.find(':');
    if (first == std::string::npos) {
        return false;
    }
    // "3:split:10" gives request 3, kind split and value 10; a third colon is refused, as it is no
    // digit.
    const size_t second = text.find(':', first + 1);
    const std::string number = text.substr(0, first);
    const std::string kind =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    Fault parsed;
    if (!ParseCount(number, &parsed.request) || parsed.request < 1 || !ParseKind(kind, &parsed.kind)) {
        return false;
    }
    // Without a second colon the value stays -1, which tells "no size given" from a size of 0.
    if (second != std::string::npos) {
        // Only the kinds that take a size accept one.
        if (parsed.kind != FaultKind::WrongLength && parsed.kind != FaultKind::Split) {
            return false;
        }
        if (!ParseCount(text.substr(second + 1), &parsed.value)) {
            return false;
        }
    }
    *fault = parsed;
    return true;
}

}  // namespace ondravel

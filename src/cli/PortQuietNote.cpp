/*
 * Writes a steady-clock moment as digits and reads it back with an upper bound.
 */
#include "cli/PortQuietNote.h"

#include <algorithm>
#include <cstdlib>

namespace ondravel {

std::string PortQuietNote(std::chrono::steady_clock::time_point until) {
    const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
    // The default moment counts 0 and gives an empty note, which PortQuietUntil reads back as the
    // default moment.
    return count > 0 ? std::to_string(count) : std::string();
}

std::chrono::steady_clock::time_point PortQuietUntil(const std::string& note,
                                                     std::chrono::steady_clock::time_point now,
                                                     std::chrono::milliseconds longest) {
    // A 19-digit note can still exceed the 64-bit range; strtoll then gives the largest value,
    // which the bound below cuts down.
    const bool digits = !note.empty() && note.size() <= 19 &&
                        std::all_of(note.begin(), note.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        return {};
    }
    const std::chrono::steady_clock::time_point until{
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(std::strtoll(note.c_str(), nullptr, 10)))};
    return std::min(until, now + longest);
}

}  // namespace ondravel

// The quiet moment handed from one command-line download to the next on a port: read back as it was
// written, never further off than the late answer can take, and at once for anything else.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "cli/PortQuietNote.h"

namespace ondravel {

TEST(PortQuietNote, MomentComesBackBoundedOrNotAtAll) {
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    const milliseconds longest(130);
    const steady_clock::time_point soon = now + milliseconds(40);
    EXPECT_EQ(PortQuietUntil(PortQuietNote(soon), now, longest), soon);
    const steady_clock::time_point past = now - seconds(5);
    EXPECT_EQ(PortQuietUntil(PortQuietNote(past), now, longest), past);  // waits for nothing

    const struct {
        const char* what;
        std::string note;
        steady_clock::time_point expected;
    } cases[] = {
        {"a moment an hour off (another boot, or planted)", PortQuietNote(now + hours(1)), now + longest},
        {"the largest count there is", "9223372036854775807", now + longest},
        {"digits past any count", "99999999999999999999999", {}},
        {"empty (no download before)", "", {}},
        {"not digits", "12x45", {}},
        {"a sign", "-5000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortQuietUntil(c.note, now, longest), c.expected);
    }
    EXPECT_EQ(PortQuietNote(steady_clock::time_point{}), "");
}

}  // namespace ondravel

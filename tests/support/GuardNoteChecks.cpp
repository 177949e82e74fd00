/*
 * Walks guards for two ports through taking, writing and releasing, reading the note at each
 * stage.
 */
#include "support/GuardNoteChecks.h"

#include <gtest/gtest.h>

#include "program/SingleInstance.h"

namespace ondravel {

void CheckGuardNoteGoesFromOneHolderToTheNext(const std::string& port, const std::string& otherPort) {
    const std::string name = PortGuardName(port);
    {
        SingleInstance first(name);
        first.WriteNote("ignored: not held");
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(first.ReadNote(), "");
        // Nineteen characters, then five: a leftover tail of the first note would show in what the
        // next holder reads.
        first.WriteNote("a longer note first");
        first.WriteNote("12345");  // replaces the whole note
    }
    SingleInstance next(name);
    // The note is already waiting, but this guard is not held yet, so it reads as empty.
    EXPECT_EQ(next.ReadNote(), "");
    ASSERT_TRUE(next.Acquire());
    EXPECT_EQ(next.ReadNote(), "12345");
    next.WriteNote("");
    EXPECT_EQ(next.ReadNote(), "");
    SingleInstance other(PortGuardName(otherPort));
    ASSERT_TRUE(other.Acquire());
    EXPECT_EQ(other.ReadNote(), "");
}

}  // namespace ondravel

// The single-instance guard on Windows: a named mutex, refused to a second holder until released.

#include <gtest/gtest.h>

#include "app/SingleInstance.h"

namespace ondravel {

namespace {

TEST(SingleInstanceWindows, SecondHolderIsRefusedUntilTheFirstReleases) {
    EXPECT_EQ(SingleInstance::LockPath(), "KAZURDOWNHISTORY");
    SingleInstance first;
    SingleInstance second;
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(first.Acquire());  // holding it already
    EXPECT_FALSE(second.Acquire());
    first.Release();
    first.Release();  // releasing twice does nothing
    EXPECT_TRUE(second.Acquire());
    EXPECT_FALSE(first.Acquire());
}

TEST(SingleInstanceWindows, GuardGoesWithItsHolder) {
    {
        SingleInstance held;
        ASSERT_TRUE(held.Acquire());
    }
    SingleInstance next;
    EXPECT_TRUE(next.Acquire());
}

}  // namespace

}  // namespace ondravel

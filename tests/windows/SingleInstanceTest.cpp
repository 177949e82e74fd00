// The single-instance guard on Windows: a named mutex, refused to a second holder until released.

#include <gtest/gtest.h>

#include <thread>

#include "program/SingleInstance.h"
#include "support/GuardNoteChecks.h"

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

// The command line's downloads share the program's mutex; a window program holds it alone.
TEST(SingleInstanceWindows, SharedHoldersRunTogetherButNeverBesideOneAlone) {
    SingleInstance download;
    SingleInstance otherDownload;
    SingleInstance window;
    ASSERT_TRUE(download.AcquireShared());
    EXPECT_TRUE(otherDownload.AcquireShared());
    EXPECT_FALSE(window.Acquire());
    download.Release();
    EXPECT_FALSE(window.Acquire());
    otherDownload.Release();
    ASSERT_TRUE(window.Acquire());
    // A mutex's owner thread may always wait on it again: the late download looks from another thread,
    // as another process would.
    SingleInstance lateDownload;
    const auto lookFromAnotherThread = [&lateDownload] {
        bool held = false;
        std::thread([&] { held = lateDownload.AcquireShared(); }).join();
        return held;
    };
    EXPECT_FALSE(lookFromAnotherThread());
    window.Release();
    EXPECT_TRUE(lookFromAnotherThread());
}

TEST(SingleInstanceWindows, PortGuardsAreOnePerKey) {
    EXPECT_EQ(PortGuardName("com3"), "KAZURDOWNHISTORY-com3");
    EXPECT_EQ(SingleInstance::LockPathOf(PortGuardName("\\\\.\\com21")), "KAZURDOWNHISTORY-%5C%5C.%5Ccom21");
    SingleInstance port(PortGuardName("com3"));
    SingleInstance samePort(PortGuardName("com3"));
    SingleInstance otherPort(PortGuardName("com4"));
    ASSERT_TRUE(port.Acquire());
    EXPECT_FALSE(samePort.Acquire());
    EXPECT_TRUE(otherPort.Acquire());
}

// The note outlives its holder (a file in the temporary folder, where the mutex dies with its last
// handle) and goes to the port's next holder only.
TEST(SingleInstanceWindows, NoteGoesFromOneHolderToTheNext) {
    CheckGuardNoteGoesFromOneHolderToTheNext("com9", "com10");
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

/*
 * Checks the guard that lets one copy of the program run at a time through a lock file. Two
 * SingleInstance objects in one process play the two copies, so the lock must shut out a second
 * holder within a process too. The lock folder is looked up in the environment, which the fixture
 * changes before each of its tests and restores afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "app/SingleInstance.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

// Points the lock folder at a temporary folder so that a real running copy is not disturbed.
class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Unset and empty both leave old_ empty, so this flag tells TearDown which one to restore.
        // The value is copied because setenv may invalidate the pointer from getenv.
        hadOld_ = old != nullptr;
        old_ = hadOld_ ? old : "";
        setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) {
            setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    TempDir dir_;
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedUntilTheFirstReleases) {
    EXPECT_EQ(SingleInstance::LockPath(), dir_.File("KAZURDOWNHISTORY.lock"));
    SingleInstance first;
    SingleInstance second;
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    // The lock is free from here on, although `first` itself lives to the end of the test.
    first.Release();
    EXPECT_TRUE(second.Acquire());
    {
        SingleInstance third;
        EXPECT_FALSE(third.Acquire());
    }
    second.Release();
    SingleInstance fourth;
    EXPECT_TRUE(fourth.Acquire());
}

TEST_F(SingleInstanceTest, DestructionFreesTheGuard) {
    {
        SingleInstance first;
        ASSERT_TRUE(first.Acquire());
    }
    SingleInstance next;
    EXPECT_TRUE(next.Acquire());
}

TEST_F(SingleInstanceTest, AMoveHandsTheGuardOver) {
    SingleInstance other;
    {
        SingleInstance first;
        ASSERT_TRUE(first.Acquire());
        // `holder` now owns the lock and frees it at the closing brace. If the emptied `first`
        // could still release it, `other` would get in too early.
        SingleInstance holder = std::move(first);
        first.Release();  // gave the guard away: nothing to let go
        EXPECT_FALSE(other.Acquire());
    }
    EXPECT_TRUE(other.Acquire());
}

TEST_F(SingleInstanceTest, LockFileIsOpenToEveryUserWhateverTheUmask) {
    // This mask would cut a file created with 0666 down to 0600.
    const mode_t saved = umask(077);
    SingleInstance guard;
    ASSERT_TRUE(guard.Acquire());
    umask(saved);
    struct stat info {};
    ASSERT_EQ(stat(SingleInstance::LockPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
}

TEST_F(SingleInstanceTest, ExistingReadOnlyLockFileStillGuards) {
    WriteFile(dir_.File("KAZURDOWNHISTORY.lock"), "");
    // Without write permission the file can still be opened for reading, and that must be enough
    // to lock it.
    chmod(dir_.File("KAZURDOWNHISTORY.lock").c_str(), 0444);
    SingleInstance first;
    SingleInstance second;
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
}

TEST_F(SingleInstanceTest, RunsWithoutTheGuardWhenNoLockFileCanBeMade) {
    // The parent folder does not exist, so no lock file can be created. Acquire then reports
    // success to both: the program runs unguarded rather than not at all.
    setenv("XDG_RUNTIME_DIR", dir_.File("missing/folder").c_str(), 1);
    SingleInstance first;
    SingleInstance second;
    EXPECT_TRUE(first.Acquire());
    EXPECT_TRUE(second.Acquire());
}

TEST(SingleInstanceFolder, FallsBackToTheTemporaryFolder) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const std::string savedXdg = xdg ? xdg : "";
    const std::string savedTmp = tmp ? tmp : "";
    // An empty value counts as unset, so TMPDIR is next and /tmp comes last. The old values were
    // copied above; `xdg` and `tmp` serve below only to tell whether a variable was set.
    setenv("XDG_RUNTIME_DIR", "", 1);
    setenv("TMPDIR", "/some/tmp", 1);
    EXPECT_EQ(SingleInstance::LockPath(), "/some/tmp/KAZURDOWNHISTORY.lock");
    unsetenv("TMPDIR");
    EXPECT_EQ(SingleInstance::LockPath(), "/tmp/KAZURDOWNHISTORY.lock");
    xdg ? setenv("XDG_RUNTIME_DIR", savedXdg.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    tmp ? setenv("TMPDIR", savedTmp.c_str(), 1) : unsetenv("TMPDIR");
}

}  // namespace

}  // namespace ondravel

// The folders on Windows: the program's own, the shell's common application data folder, the data
// folder rule with the running system's version code, and folders and files shared by every user.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/AppGlobals.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/SharedAccess_win32.h"
#include "app/VersionCode.h"
#include "support/TempDir.h"

namespace {

// Puts ProgramFolder and CommonDataFolder back, and the environment variable that overrides the latter.
class FoldersWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* value = std::getenv("ONDRAVEL_COMMON_DATA");
        savedVariable_ = value != nullptr ? value : "";
        _putenv_s("ONDRAVEL_COMMON_DATA", "");
    }
    void TearDown() override {
        _putenv_s("ONDRAVEL_COMMON_DATA", savedVariable_.c_str());
        ProgramFolder = savedProgram_;
        CommonDataFolder = savedCommon_;
    }

  private:
    std::string savedVariable_;
    std::string savedProgram_ = ProgramFolder;
    std::string savedCommon_ = CommonDataFolder;
};

// What the access list of `descriptor` allows everyone (S-1-1-0), generic rights mapped as for files.
ACCESS_MASK EveryonesAccess(PSECURITY_DESCRIPTOR descriptor) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (descriptor == nullptr || !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) ||
        !present || dacl == nullptr) {
        return 0;
    }
    BYTE world[SECURITY_MAX_SID_SIZE];
    DWORD worldSize = sizeof(world);
    CreateWellKnownSid(WinWorldSid, nullptr, world, &worldSize);
    ACCESS_MASK access = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (GetAce(dacl, i, &entry)) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(&allowed->SidStart, world)) {
                access |= allowed->Mask;
            }
        }
    }
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&access, &mapping);
    return access;
}

TEST_F(FoldersWindows, ProgramFolderHoldsTheRunningProgram) {
    InitProgramFolder();
    ASSERT_FALSE(ProgramFolder.empty());
    EXPECT_EQ(ProgramFolder.back(), '\\');
    EXPECT_TRUE(IsExistingFile(ProgramFolder + "test_windows.exe")) << ProgramFolder;
}

TEST_F(FoldersWindows, CommonDataFolderComesFromTheShellUnlessOverridden) {
    InitCommonDataFolder();
    ASSERT_FALSE(CommonDataFolder.empty());
    EXPECT_TRUE(IsFolder(CommonDataFolder)) << CommonDataFolder;
    EXPECT_NE(CommonDataFolder.back(), '\\');

    _putenv_s("ONDRAVEL_COMMON_DATA", "D:\\shared");
    InitCommonDataFolder();
    EXPECT_EQ(CommonDataFolder, "D:\\shared");
}

// Every Windows release that still runs this program is newer than XP and Server 2003.
TEST_F(FoldersWindows, DataFolderIsTavimoUnderTheCommonDataFolder) {
    EXPECT_GT(GetWindowsVersionCode(), 5);
    CommonDataFolder = "C:\\ProgramData";
    EXPECT_EQ(DataFolder(), "C:\\ProgramData\\Tavimo\\");
    ProgramFolder = "C:\\Tools\\";
    EXPECT_EQ(DataFolderFor(5), "C:\\Tools\\");
}

TEST_F(FoldersWindows, SharedFolderIsMadeOnceForEveryUser) {
    TempDir dir;
    const std::string folder = dir.Path() + "\\Tavimo";
    ASSERT_TRUE(MakeSharedFolder(folder));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_TRUE(MakeSharedFolder(folder));  // already there

    const std::string file = folder + "\\debugdown.log";
    CreateSharedFileIfMissing(file);
    EXPECT_TRUE(IsExistingFile(file));
    WriteFile(file, "kept");
    CreateSharedFileIfMissing(file);
    EXPECT_EQ(ReadFile(file), "kept");

    EXPECT_FALSE(MakeSharedFolder(file));  // a file stands in the way
    EXPECT_FALSE(MakeSharedFolder(dir.Path() + "\\missing\\Tavimo"));
}

// What the data folder and its files are made with: everyone may add and append, only the system,
// administrators and the owner may delete or change permissions. (Wine keeps no access list of its own
// on a folder or file, so what is made with it cannot be read back there.)
TEST(SharedAccessWindows, EveryoneMayAddAndAppendButNotDeleteOrRepermission) {
    const ACCESS_MASK forbidden = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;
    SharedAccess folder(true);
    ASSERT_NE(folder.Attributes()->lpSecurityDescriptor, nullptr);
    const ACCESS_MASK inFolder = EveryonesAccess(folder.Attributes()->lpSecurityDescriptor);
    EXPECT_EQ(inFolder & (FILE_ADD_FILE | FILE_LIST_DIRECTORY | FILE_TRAVERSE),
              static_cast<ACCESS_MASK>(FILE_ADD_FILE | FILE_LIST_DIRECTORY | FILE_TRAVERSE));
    EXPECT_EQ(inFolder & forbidden, 0u);

    SharedAccess file(false);
    ASSERT_NE(file.Attributes()->lpSecurityDescriptor, nullptr);
    const ACCESS_MASK inFile = EveryonesAccess(file.Attributes()->lpSecurityDescriptor);
    EXPECT_EQ(inFile & (FILE_APPEND_DATA | FILE_READ_DATA),
              static_cast<ACCESS_MASK>(FILE_APPEND_DATA | FILE_READ_DATA));
    EXPECT_EQ(inFile & forbidden, 0u);
}

TEST(NamesWindows, EitherSeparatorSplitsFolderAndFile) {
    const struct {
        const char* path;
        size_t separator;
    } cases[] = {
        {"C:\\data\\report", 7},       {"C:/data/report", 7},        {"C:\\data/sub\\report", 11},
        {"report", std::string::npos}, {"\\\\server\\share\\r", 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastSeparator(c.path), c.separator) << c.path;
    }
    EXPECT_EQ(PathSeparator, '\\');
}

}  // namespace

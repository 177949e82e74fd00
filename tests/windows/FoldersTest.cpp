// The folders on Windows: the program's own, the shell's common application data folder, the data
// folder rule with the running system's version code, and folders and files shared by every user.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/AppGlobals.h"
#include "base/FileSystem.h"
#include "base/FolderTrust_win32.h"
#include "base/Folders.h"
#include "base/SharedAccess_win32.h"
#include "base/VersionCode.h"
#include "download/FileNaming.h"
#include "support/TempDir.h"

namespace ondravel {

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

// One entry of an access list: allowed or not, its inheritance flags, whom it names, its rights.
struct AccessEntry {
    BYTE type;
    BYTE flags;
    WELL_KNOWN_SID_TYPE who;
    ACCESS_MASK rights;
};

// The entries of the access list of `descriptor`, in order; the names are well-known ones, any other
// reads as WinNullSid.
std::vector<AccessEntry> EntriesOf(PSECURITY_DESCRIPTOR descriptor) {
    std::vector<AccessEntry> entries;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (descriptor == nullptr || !GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) ||
        !present || dacl == nullptr) {
        return entries;
    }
    const WELL_KNOWN_SID_TYPE known[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinCreatorOwnerSid,
                                         WinCreatorOwnerRightsSid, WinWorldSid};
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) {
            continue;
        }
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        AccessEntry read = {allowed->Header.AceType, allowed->Header.AceFlags, WinNullSid, allowed->Mask};
        for (WELL_KNOWN_SID_TYPE type : known) {
            if (IsWellKnownSid(const_cast<DWORD*>(&allowed->SidStart), type)) {
                read.who = type;
            }
        }
        entries.push_back(read);
    }
    return entries;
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

// What stands at the data folder's place, read without making anything; a refused one is never the
// default output folder (the documents folder is).
TEST_F(FoldersWindows, DataFolderStateAndTheDefaultNameThatFollowsIt) {
    TempDir dir;
    CommonDataFolder = dir.Path();
    const std::string folder = dir.Path() + "\\Tavimo";
    EXPECT_EQ(SharedFolderState(folder + "\\"), DataFolderState::Missing);
    EXPECT_EQ(ReadDataFolderState(), DataFolderState::Missing);
    EXPECT_EQ(DefaultBaseName(), folder + "\\(SN)_[date]_[time]");
    ASSERT_TRUE(MakeSharedFolder(folder));
    EXPECT_EQ(ReadDataFolderState(), DataFolderState::Usable);

    ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
    WriteFile(folder, "a file in the folder's place");
    EXPECT_EQ(ReadDataFolderState(), DataFolderState::Refused);
    ASSERT_FALSE(UserDocumentsFolder().empty());
    EXPECT_EQ(DefaultBaseName(), UserDocumentsFolder() + "\\(SN)_[date]_[time]");
    EXPECT_EQ(FileDialogFolder(), UserDocumentsFolder());
}

// What the data folder and its files are made with, entry by entry. Everyone may see the folder, add
// files to it, read them, and append to them (the settings file also be written over in place); only
// the system, the administrators and the creator (owner) may delete, rename, overwrite or re-permission.
// (Wine keeps no access list of its own on a folder or file, so what is made with it cannot be read
// back or enforced there: the list handed to the system is what is checked.)
TEST(SharedAccessWindows, EveryoneMayAddReadAndAppendButNotDeleteOverwriteOrRepermission) {
    const BYTE allowed = ACCESS_ALLOWED_ACE_TYPE;
    const BYTE both = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    const ACCESS_MASK onFolder = FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_TRAVERSE | FILE_READ_ATTRIBUTES |
                                 FILE_READ_EA | READ_CONTROL | SYNCHRONIZE;
    const ACCESS_MASK appended = FILE_GENERIC_READ | FILE_APPEND_DATA;
    const ACCESS_MASK rewritten = appended | FILE_WRITE_DATA;
    const struct {
        SharedObject object;
        std::vector<AccessEntry> entries;
    } cases[] = {
        {SharedObject::Folder,
         {{allowed, both, WinLocalSystemSid, FILE_ALL_ACCESS},
          {allowed, both, WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
          {allowed, both | INHERIT_ONLY_ACE, WinCreatorOwnerSid, FILE_ALL_ACCESS},
          {allowed, 0, WinWorldSid, onFolder},
          {allowed, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, WinWorldSid, appended}}},
        {SharedObject::AppendedFile,
         {{allowed, 0, WinLocalSystemSid, FILE_ALL_ACCESS},
          {allowed, 0, WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
          {allowed, 0, WinCreatorOwnerRightsSid, FILE_ALL_ACCESS},
          {allowed, 0, WinWorldSid, appended}}},
        {SharedObject::RewrittenFile,
         {{allowed, 0, WinLocalSystemSid, FILE_ALL_ACCESS},
          {allowed, 0, WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
          {allowed, 0, WinCreatorOwnerRightsSid, FILE_ALL_ACCESS},
          {allowed, 0, WinWorldSid, rewritten}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.object));
        SharedAccess access(c.object);
        ASSERT_NE(access.Attributes()->lpSecurityDescriptor, nullptr);
        const std::vector<AccessEntry> entries = EntriesOf(access.Attributes()->lpSecurityDescriptor);
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(entries[i].type, c.entries[i].type);
            EXPECT_EQ(entries[i].flags, c.entries[i].flags);
            EXPECT_EQ(entries[i].who, c.entries[i].who);
            EXPECT_EQ(entries[i].rights, c.entries[i].rights);
            // Whatever the table says, no entry for everyone may delete or re-permission anything.
            if (entries[i].who == WinWorldSid) {
                EXPECT_EQ(entries[i].rights & (DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER), 0u);
            }
        }
    }
    // The trace's file may not be written over by everyone, only appended to.
    SharedAccess trace(false);
    EXPECT_EQ(EntriesOf(trace.Attributes()->lpSecurityDescriptor).back().rights & FILE_WRITE_DATA, 0u);
}

// The facts a data folder is judged by, as the system gives them: a folder of the running user's own,
// a file, a name that is not there.
TEST(FolderTrustWindows, FactsOfAFolderAFileAndNothing) {
    TempDir dir;
    const std::string folder = dir.Path() + "\\Tavimo";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const FolderFacts own = ReadFolderFacts(folder);
    EXPECT_TRUE(own.folder);
    EXPECT_FALSE(own.reparsePoint);
    EXPECT_EQ(own.owner, FolderOwner::CurrentUser);
    EXPECT_TRUE(IsTrustedDataFolder(own));

    WriteFile(dir.File("file"), "x");
    const FolderFacts file = ReadFolderFacts(dir.File("file"));
    EXPECT_FALSE(file.folder);
    EXPECT_FALSE(IsTrustedDataFolder(file));
    const FolderFacts missing = ReadFolderFacts(dir.Path() + "\\missing");
    EXPECT_FALSE(missing.folder);
    EXPECT_EQ(missing.owner, FolderOwner::Unknown);
}

// Whom an owner's security identifier names.
TEST(FolderTrustWindows, OwnersAreTheSystemTheAdministratorsTheRunningUserOrSomeoneElse) {
    const struct {
        WELL_KNOWN_SID_TYPE type;
        FolderOwner owner;
    } cases[] = {
        {WinLocalSystemSid, FolderOwner::System}, {WinBuiltinAdministratorsSid, FolderOwner::Administrators},
        {WinBuiltinUsersSid, FolderOwner::Other}, {WinWorldSid, FolderOwner::Other},
        {WinAnonymousSid, FolderOwner::Other},
    };
    for (const auto& c : cases) {
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof(sid);
        ASSERT_TRUE(CreateWellKnownSid(c.type, nullptr, sid, &size));
        EXPECT_EQ(OwnerOfSid(sid), c.owner) << static_cast<int>(c.type);
    }
    EXPECT_EQ(OwnerOfSid(nullptr), FolderOwner::Unknown);

    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buffer[256];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
    CloseHandle(token);
    EXPECT_EQ(OwnerOfSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid), FolderOwner::CurrentUser);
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

}  // namespace ondravel

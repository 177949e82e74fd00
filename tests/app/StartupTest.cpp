/*
 * Checks what the program settles as it starts: the Windows version code, the debug switch, the
 * data folders and the making of a shared file. The folder rule takes a version code, so its
 * border between 5 and 6 has to fit the table of codes. The folder tests overwrite ProgramFolder
 * and CommonDataFolder, which the whole process shares, and put the saved values back at their
 * end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/AppGlobals.h"
#include "base/Folders.h"
#include "base/VersionCode.h"
#include "program/CommandLine.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable and an empty string sets it to nothing, which are separate
    // cases. The name is copied because the destructor needs it again.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Without had_, a variable that was absent before would come back as an empty one.
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// Under platform 2 the numbers decide, then the product: 6.1 gives 7 for product 1 but 9 for
// product 2, so a controller is not taken for a workstation. Versions between or beyond the listed
// ones, such as 5.3 or 11.0, give 99, while a failed query gives 0 whatever the numbers say.
TEST(VersionCode, ClassifiesTheWholeTable) {
    struct Case {
        bool queryOk;
        unsigned platform, major, minor;
        bool extendedOk;
        unsigned product;
        int code;
    };
    const unsigned ws = 1;
    const unsigned server = 3;
    const unsigned controller = 2;
    const Case cases[] = {
        {false, 2, 6, 1, true, ws, 0},
        {true, 0, 6, 1, true, ws, 0},
        {true, 3, 10, 0, true, ws, 0},
        {true, 1, 4, 10, true, ws, 1},
        {true, 2, 4, 0, true, ws, 2},
        {true, 2, 3, 51, true, server, 2},
        {true, 2, 0, 0, true, ws, 2},
        {true, 2, 5, 0, true, server, 3},
        {true, 2, 5, 1, true, ws, 4},
        {true, 2, 5, 2, true, server, 5},
        {true, 2, 6, 0, true, ws, 6},
        {true, 2, 6, 0, true, server, 8},
        {true, 2, 6, 1, true, ws, 7},
        {true, 2, 6, 1, true, controller, 9},
        {true, 2, 6, 2, true, ws, 10},
        {true, 2, 6, 2, true, server, 11},
        {true, 2, 6, 3, true, ws, 12},
        {true, 2, 6, 3, true, server, 13},
        {true, 2, 10, 0, true, ws, 14},
        {true, 2, 10, 0, true, server, 15},
        {true, 2, 5, 3, true, ws, 99},
        {true, 2, 6, 4, true, ws, 99},
        {true, 2, 6, 4, true, server, 99},
        {true, 2, 11, 0, true, ws, 99},
        // The extended query failed: the product type is not known and the workstation code is given.
        {true, 2, 6, 0, false, server, 6},
        {true, 2, 10, 0, false, controller, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyWindowsVersion(c.queryOk, c.platform, c.major, c.minor, c.extendedOk, c.product),
                  c.code)
            << c.queryOk << " platform " << c.platform << " " << c.major << "." << c.minor << " ext "
            << c.extendedOk << " product " << c.product;
    }
    EXPECT_EQ(GetWindowsVersionCode(), 99);
}

TEST(CommandLine, OnlyAFirstArgumentOfExactlyDashDebugTurnsTheTraceOn) {
    struct Case {
        std::vector<std::string> args;
        bool debug;
    };
    const Case cases[] = {
        {{"ondravel", "-debug"}, true},
        {{"ondravel", "-debug", "more"}, true},
        {{"ondravel"}, false},
        {{"ondravel", "-Debug"}, false},
        {{"ondravel", "-DEBUG"}, false},
        {{"ondravel", "-debugx"}, false},
        {{"ondravel", " -debug"}, false},
        {{"ondravel", "/debug"}, false},
        {{"ondravel", "x", "-debug"}, false},
        {{"ondravel", ""}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& a : c.args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // Ends the array with a null, as main's argv does, without counting it: for a lone program
        // name argc is 1 and argv[1] is null.
        argv.push_back(nullptr);
        EXPECT_EQ(IsDebugArgument(static_cast<int>(c.args.size()), argv.data()), c.debug)
            << (c.args.size() > 1 ? c.args[1] : "(none)");
    }
}

TEST(Folders, DataFolderRuleSelectsTheCommonFolderAboveCodeFive) {
    const std::string savedProgram = ProgramFolder;
    const std::string savedCommon = CommonDataFolder;
    ProgramFolder = "/opt/ondravel/bin/";
    CommonDataFolder = "/srv/common";
    // Codes 5 and 6 stand on either side of the border. The program folder comes back unchanged,
    // separator included, while the common folder gets /Tavimo/ added.
    const std::pair<int, const char*> cases[] = {{0, "/opt/ondravel/bin/"},   {5, "/opt/ondravel/bin/"},
                                                 {6, "/srv/common/Tavimo/"},  {8, "/srv/common/Tavimo/"},
                                                 {15, "/srv/common/Tavimo/"}, {99, "/srv/common/Tavimo/"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DataFolderFor(c.first), c.second) << c.first;
    }
    EXPECT_EQ(DataFolder(), "/srv/common/Tavimo/");
    ProgramFolder = savedProgram;
    CommonDataFolder = savedCommon;
}

TEST(Folders, CommonDataFolderComesFromTheEnvironmentOrVarTmp) {
    const std::string saved = CommonDataFolder;
    const std::pair<const char*, const char*> cases[] = {
        {"/data/shared", "/data/shared"}, {"", "/var/tmp"}, {nullptr, "/var/tmp"}};
    for (const auto& c : cases) {
        // The variable must still be set when InitCommonDataFolder reads it, so both share one
        // pass of the loop. An empty value ends in /var/tmp just as an unset one does.
        ScopedEnv env("ONDRAVEL_COMMON_DATA", c.first);
        InitCommonDataFolder();
        EXPECT_EQ(CommonDataFolder, c.second) << (c.first ? c.first : "(unset)");
    }
    CommonDataFolder = saved;
}

TEST(Folders, ProgramFolderIsTheExecutablesFolderWithASeparator) {
    const std::string saved = ProgramFolder;
    InitProgramFolder();
    struct stat mine {};
    struct stat bin {};
    ASSERT_EQ(ProgramFolder.back(), '/');
    ASSERT_EQ(stat(ProgramFolder.c_str(), &mine), 0);
    ASSERT_EQ(stat(ONDRAVEL_BIN_DIR, &bin), 0);
    // Inode and device together identify a folder whatever path leads to it, so the two spellings
    // may differ. Inode numbers alone can repeat across file systems.
    EXPECT_EQ(mine.st_ino, bin.st_ino);
    EXPECT_EQ(mine.st_dev, bin.st_dev);
    ProgramFolder = saved;
}

TEST(Folders, SharedFileIsMadeOnlyWhenMissing) {
    TempDir dir;
    // Under this mask a plain create with mode 0666 would end as 0600, so finding 0666 below shows
    // that the mask did not decide the mode.
    const mode_t saved = umask(077);
    CreateSharedFileIfMissing(dir.File("new"));
    umask(saved);
    struct stat info {};
    ASSERT_EQ(stat(dir.File("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(info.st_size, 0);

    WriteFile(dir.File("old"), "contents");
    // 0600 differs from the 0666 of a new file, so a call that reset an existing file's mode would
    // show.
    chmod(dir.File("old").c_str(), 0600);
    CreateSharedFileIfMissing(dir.File("old"));
    EXPECT_EQ(ReadFile(dir.File("old")), "contents");
    ASSERT_EQ(stat(dir.File("old").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace

}  // namespace ondravel

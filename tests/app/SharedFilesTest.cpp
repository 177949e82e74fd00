// The shared data folder and the opening of files that other users may have prepared under the name.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

mode_t Mode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Appends `text` through OpenForAppend; false when the file was refused.
bool Append(const std::string& path, const std::string& text) {
    std::FILE* file = OpenForAppend(path);
    if (file == nullptr) {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    return std::fclose(file) == 0;
}

}  // namespace

TEST(SharedFolder, IsMadeStickyAndOpenToAllWhateverTheUmask) {
    TempDir dir;
    const mode_t previous = umask(077);
    const bool made = MakeSharedFolder(dir.File("Tavimo"));
    umask(previous);
    EXPECT_TRUE(made);
    EXPECT_EQ(Mode(dir.File("Tavimo")), 01777u);
}

TEST(SharedFolder, AnOpenFolderOfOursGetsTheStickyBitOthersAreLeft) {
    TempDir dir;
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {
        {0777, 01777},  // made open to all by an earlier version
        {0755, 0755},   // the owner chose to keep others out
        {0700, 0700},
    };
    for (const auto& c : cases) {
        const std::string folder = dir.File("f" + std::to_string(c.before));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.before), 0);
        EXPECT_TRUE(MakeSharedFolder(folder));
        EXPECT_EQ(Mode(folder), c.after) << std::oct << c.before;
    }
    WriteFile(dir.File("plain"), "x");
    EXPECT_FALSE(MakeSharedFolder(dir.File("plain")));
}

TEST(OpenForAppend, CreatesOrAppendsAndNeverEmptiesAFile) {
    TempDir dir;
    EXPECT_TRUE(Append(dir.File("new.khe"), "one\r\n"));
    EXPECT_TRUE(Append(dir.File("new.khe"), "two\r\n"));
    EXPECT_EQ(ReadFile(dir.File("new.khe")), "one\r\ntwo\r\n");
}

TEST(OpenForAppend, RefusesWhatSomeoneElsePlantedUnderTheName) {
    TempDir dir;
    const std::string target = dir.File("victim");
    WriteFile(target, "precious");
    ASSERT_EQ(symlink(target.c_str(), dir.File("link.khe").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("nowhere").c_str(), dir.File("dangling.khe").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo.khe").c_str(), 0666), 0);  // with no reader, an open would block
    mkdir(dir.File("folder.khe").c_str(), 0755);

    for (const char* name : {"link.khe", "dangling.khe", "fifo.khe", "folder.khe"}) {
        EXPECT_FALSE(Append(dir.File(name), "planted?")) << name;
    }
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_FALSE(FileExists(dir.File("nowhere")));
}

}  // namespace ondravel

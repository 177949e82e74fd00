// The file system calls on Windows: questions about names, appending, and replacing a file whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/FileSystem.h"
#include "support/TempDir.h"

namespace {

TEST(FileSystemWindows, TellsFilesFoldersAndDevicesApart) {
    TempDir dir;
    const std::string file = dir.File("report.khe");
    WriteFile(file, "x");

    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir.Path()));
    EXPECT_FALSE(IsExistingFile(dir.File("missing.khe")));
    EXPECT_TRUE(IsFolder(dir.Path()));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(IsWritableFolder(dir.Path()));
    EXPECT_FALSE(IsWritableFolder(dir.File("missing")));
    EXPECT_TRUE(IsReadWritable(file));
    // A port that is not there is no file either, in both spellings.
    EXPECT_FALSE(IsExistingFile("\\\\.\\COM199"));
    EXPECT_FALSE(IsExistingFile("COM199"));
    // The probe of a writable folder leaves nothing behind.
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"report.khe"});
}

TEST(FileSystemWindows, CurrentFolderIsAFolderWithoutTrailingSeparator) {
    const std::string folder = CurrentFolder();
    EXPECT_TRUE(IsFolder(folder)) << folder;
    ASSERT_GT(folder.size(), 3u);  // the tests do not run in a drive's root
    EXPECT_NE(folder.back(), '\\');
}

TEST(FileSystemWindows, AppendKeepsWhatIsThereAndLineEndsAsGiven) {
    TempDir dir;
    const std::string file = dir.File("debugdown.log");
    EXPECT_TRUE(AppendToFile(file, "one\r\n", 5));
    EXPECT_TRUE(AppendToFile(file, "two\n", 4));
    EXPECT_EQ(ReadFile(file), "one\r\ntwo\n");
    EXPECT_FALSE(AppendToFile(dir.File("missing\\debugdown.log"), "x", 1));
}

// The output files: appended to as they are, and only when they are files on a disk.
TEST(FileSystemWindows, OutputFileOpensForAppendingOnlyWhenItIsAFile) {
    TempDir dir;
    const std::string file = dir.File("report.khe");
    for (const char* text : {"one\r\n", "two\n"}) {
        std::FILE* stream = OpenForAppend(file);
        ASSERT_NE(stream, nullptr);
        std::fputs(text, stream);  // binary: no carriage return is added
        EXPECT_EQ(std::fclose(stream), 0);
    }
    EXPECT_EQ(ReadFile(file), "one\r\ntwo\n");
    for (const std::string& refused :
         {dir.Path(), std::string("NUL"), std::string("CON"), dir.File("missing\\r.khe")}) {
        std::FILE* stream = OpenForAppend(refused);
        EXPECT_EQ(stream, nullptr) << refused;
        if (stream != nullptr) {
            std::fclose(stream);
        }
    }
}

TEST(FileSystemWindows, ReplaceWritesTheWholeFileAndLeavesNothingBeside) {
    TempDir dir;
    const std::string file = dir.File("config.bin");
    const uint8_t first[] = {1, 2, 3, 0, 10};
    const uint8_t second[] = {9, 8};
    EXPECT_EQ(ReplaceFile(file, first, sizeof first), 0);
    EXPECT_EQ(ReadFile(file), std::string("\x01\x02\x03\x00\x0a", 5));
    EXPECT_EQ(ReplaceFile(file, second, sizeof second), 0);
    EXPECT_EQ(ReadFile(file), "\x09\x08");
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"config.bin"});
    EXPECT_EQ(ReplaceFile(dir.File("missing\\config.bin"), first, sizeof first), -1);
}

}  // namespace

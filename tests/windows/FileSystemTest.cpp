// The file system calls on Windows: questions about names, appending, and replacing a file whole.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

// windows.h names ReplaceFileA "ReplaceFile"; the one tested here is another function.
#undef ReplaceFile

#include "base/FileSystem.h"
#include "support/TempDir.h"

namespace ondravel {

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
    // The output folder's probe: a file really made there, with or without a separator at the end.
    EXPECT_EQ(ProbeFolderWritable(dir.Path()), 0);
    EXPECT_EQ(ProbeFolderWritable(dir.Path() + "\\"), 0);
    EXPECT_EQ(ProbeFolderWritable(dir.File("missing")), ENOENT);
    EXPECT_NE(ProbeFolderWritable(file), 0);
    // The probes of a writable folder leave nothing behind.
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

// A second name of another file, planted under an output or trace name: writing through it would
// change that other file, so it is refused, and that file keeps its contents.
TEST(FileSystemWindows, FileWithASecondNameIsNotAppendedTo) {
    TempDir dir;
    const std::string other = dir.File("someone-elses.txt");
    WriteFile(other, "theirs");
    const std::string planted = dir.File("report.khe");
    ASSERT_TRUE(CreateHardLinkA(planted.c_str(), other.c_str(), nullptr));
    std::FILE* stream = OpenForAppend(planted);
    EXPECT_EQ(stream, nullptr);
    if (stream != nullptr) {
        std::fclose(stream);
    }
    EXPECT_FALSE(AppendToFile(planted, "x", 1));
    EXPECT_EQ(ReadFile(other), "theirs");
}

// Holds `path` open as another program would, with the given sharing, for the life of the object.
class HeldOpen {
  public:
    HeldOpen(const std::string& path, DWORD sharing)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// The system's number of the file `path` names (the same file keeps it, a new file under the name has
// another one).
uint64_t FileIndex(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
}

// When the file cannot be replaced by a rename (on Windows: another user's settings file, which only
// its owner may delete; here: a file another program holds open without letting it be deleted), its
// bytes are written over in place; when that cannot be done either, it stays as it was. Either way
// no temporary file is left behind.
TEST(FileSystemWindows, ReplaceRefusedWritesOverInPlaceOrLeavesTheFileWhole) {
    TempDir dir;
    const std::string file = dir.File("config.bin");
    const std::string old(318, 'o');
    const std::vector<uint8_t> record(318, 'n');
    const uint8_t shorter[] = {'s', 0, 's'};
    {
        WriteFile(file, old + "tail");  // longer than the record: cut to it
        const uint64_t index = FileIndex(file);
        HeldOpen reader(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.Held());
        EXPECT_EQ(ReplaceFile(file, record.data(), record.size()), 0);
        EXPECT_EQ(ReadFile(file), std::string(record.begin(), record.end()));
        EXPECT_EQ(FileIndex(file), index);  // written over, not replaced
        EXPECT_EQ(ReplaceFile(file, shorter, sizeof shorter), 0);
        EXPECT_EQ(ReadFile(file), std::string("s\0s", 3));
    }
    {
        WriteFile(file, "x");  // shorter than the record: first made long enough, then written
        HeldOpen reader(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(ReplaceFile(file, record.data(), record.size()), 0);
        EXPECT_EQ(ReadFile(file), std::string(record.begin(), record.end()));
    }
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"config.bin"});
    {
        WriteFile(file, old);
        HeldOpen locker(file, 0);  // nobody else may open it at all
        ASSERT_TRUE(locker.Held());
        EXPECT_EQ(ReplaceFile(file, record.data(), record.size()), -2);
    }
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"config.bin"});
}

// A settings file with a second name (a hard link to someone else's file) is not written through when
// it can only be written in place.
TEST(FileSystemWindows, ReplaceNeverWritesThroughASecondName) {
    TempDir dir;
    const std::string other = dir.File("someone-elses.txt");
    WriteFile(other, "theirs");
    const std::string file = dir.File("config.bin");
    ASSERT_TRUE(CreateHardLinkA(file.c_str(), other.c_str(), nullptr));
    const uint8_t record[] = {1, 2, 3};
    {
        HeldOpen reader(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(ReplaceFile(file, record, sizeof record), -2);
    }
    EXPECT_EQ(ReadFile(other), "theirs");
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

}  // namespace ondravel

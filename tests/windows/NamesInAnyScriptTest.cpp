// Names in any script reach the file system whole. This test program has no code-page setting in a
// manifest, so the system's code page is the machine's own (Windows-1252 on an English one): a name
// that passed through a narrow call would come out as other letters, or as question marks.
// Every name is also looked at through the wide calls directly, so the program's own conversion is
// not what judges it.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// windows.h names ReplaceFileA "ReplaceFile"; the one tested here is another function.
#undef ReplaceFile

#include "base/FileSystem.h"
#include "base/PathText.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

struct Name {
    const char* utf8;
    const wchar_t* wide;
};

const Name Names[] = {
    {"J\xc3\xbcrgen", L"J\u00fcrgen"},
    {"\xce\x93\xce\xb9\xcf\x8e\xcf\x81\xce\xb3\xce\xbf\xcf\x82",
     L"\u0393\u03b9\u03ce\u03c1\u03b3\u03bf\u03c2"},
    {"\xe6\x8a\x80\xe8\xa1\x93\xe8\x80\x85", L"\u6280\u8853\u8005"},
};

std::wstring WideOf(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::string ReadWide(const std::wstring& path) {
    std::string text;
    std::FILE* in = _wfopen(path.c_str(), L"rb");
    if (in == nullptr) {
        return "(not there)";
    }
    char chunk[256];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        text.append(chunk, read);
    }
    std::fclose(in);
    return text;
}

TEST(NamesInAnyScript, FolderQuestionsProbesAndWritesUseTheExactName) {
    for (const Name& name : Names) {
        SCOPED_TRACE(name.utf8);
        TempDir dir;  // an ASCII name of its own
        const std::wstring wideFolder = WideOf(dir.Path()) + L"\\" + name.wide;
        ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
        const std::string folder = dir.Path() + "\\" + name.utf8;

        EXPECT_TRUE(IsFolder(folder));
        EXPECT_TRUE(IsWritableFolder(folder));
        EXPECT_EQ(ProbeFolderWritable(folder), 0);

        const std::string file = folder + "\\" + name.utf8 + ".khe";
        const std::wstring wideFile = wideFolder + L"\\" + name.wide + L".khe";
        std::FILE* stream = OpenForAppend(file);
        ASSERT_NE(stream, nullptr);
        std::fputs("one\r\n", stream);
        EXPECT_EQ(std::fclose(stream), 0);
        EXPECT_TRUE(AppendToFile(file, "two\r\n", 5));
        EXPECT_EQ(SyncFileToDisk(file), 0);
        EXPECT_TRUE(IsExistingFile(file));
        EXPECT_TRUE(IsReadWritable(file));
        EXPECT_EQ(ReadWide(wideFile), "one\r\ntwo\r\n");

        const uint8_t settings[] = {1, 2, 3};
        EXPECT_EQ(ReplaceFile(folder + "\\config.bin", settings, sizeof settings), 0);
        EXPECT_EQ(ReadWide(wideFolder + L"\\config.bin"), "\x01\x02\x03");

        // Nothing made under another name beside them (a name in the system's code page).
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{name.utf8});
        std::vector<std::string> files = {name.utf8 + std::string(".khe"), "config.bin"};
        std::sort(files.begin(), files.end());
        EXPECT_EQ(ListFolder(folder), files);
    }
}

TEST(NamesInAnyScript, CurrentFolderAndStandardPathsKeepTheName) {
    for (const Name& name : Names) {
        SCOPED_TRACE(name.utf8);
        TempDir dir;
        const std::wstring wideFolder = WideOf(dir.Path()) + L"\\" + name.wide;
        ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
        const std::string folder = dir.Path() + "\\" + name.utf8;

        wchar_t former[MAX_PATH + 1] = {};
        ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, former), 0u);
        ASSERT_TRUE(SetCurrentDirectoryW(wideFolder.c_str()));
        const std::string current = CurrentFolder();
        SetCurrentDirectoryW(former);
        EXPECT_EQ(current, folder);

        EXPECT_EQ(PathFromText(folder).wstring(), wideFolder);
        EXPECT_EQ(TextOfPath(std::filesystem::path(wideFolder)), folder);
        std::FILE* made = OpenFile(folder + "\\fleet-report.csv", "wb");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
        EXPECT_EQ(ReadWide(wideFolder + L"\\fleet-report.csv"), "");
    }
}

}  // namespace

}  // namespace ondravel

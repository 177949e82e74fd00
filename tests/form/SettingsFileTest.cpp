#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "form/SettingsFile.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

class SettingsFileTest : public ::testing::Test {
  protected:
    // The variable must be set before InitCommonDataFolder runs, as that call has to settle on
    // this test's folder.
    void SetUp() override {
        setenv("ONDRAVEL_COMMON_DATA", dir_.Path().c_str(), 1);
        InitCommonDataFolder();
        Settings = {};
    }
    void TearDown() override { Settings = {}; }

    std::string Folder() const { return dir_.File("Tavimo"); }
    std::string ConfigPath() const { return Folder() + "/config.bin"; }
    // The result of mkdir is ignored because the folder may already be there from an earlier case
    // of the same test.
    void PlaceConfig(const std::string& contents) const {
        mkdir(Folder().c_str(), 0777);
        WriteFile(ConfigPath(), contents);
    }
    // The explicit length keeps zero bytes, at which a plain C string would end.
    static std::string Image() { return std::string(reinterpret_cast<const char*>(Settings.Bytes), 318); }
    // Neighbouring bytes differ by 7 modulo 256, so the sequence repeats only after 256 bytes. It
    // starts 1, 8, 15, and byte 73 is 512 modulo 256, which is 0, so code that took the image for
    // text would stop there. A shorter pattern is the beginning of a longer one.
    static std::string Pattern(size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(i * 7 + 1);
        }
        return bytes;
    }
    // The mask drops the file type and keeps the permissions with the sticky bit (01000). When
    // stat fails, info stays zeroed and the result is 0.
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    TempDir dir_;
};

TEST_F(SettingsFileTest, PathIsConfigBinInTheSharedDataFolder) {
    EXPECT_EQ(SettingsPath(), dir_.Path() + "/Tavimo/config.bin");
}

// A file of 317 bytes must leave the record all zero, not partly filled. A file of 400 bytes loads
// as Pattern(318), because both patterns begin alike.
TEST_F(SettingsFileTest, LoadResultsAndWhatTheRecordKeeps) {
    struct Case {
        const char* name;
        bool present;
        size_t size;
        int result;
        bool loaded;
    } cases[] = {
        {"missing", false, 0, -1, false},
        {"empty", true, 0, -2, false},
        {"one byte short", true, 317, -2, false},
        {"exact", true, 318, 1, true},
        {"longer: first 318 bytes", true, 400, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(ConfigPath().c_str());
        if (c.present) {
            PlaceConfig(Pattern(c.size));
        }
        Settings = {};
        EXPECT_EQ(LoadSettings(), c.result);
        EXPECT_EQ(Image(), c.loaded ? Pattern(318) : std::string(318, '\0'));
    }
}

TEST_F(SettingsFileTest, SaveWritesTheExactImageForEveryUserWhateverTheUmask) {
    // Under this umask a folder made with 0777 gets 0700 and a file made with 0666 gets 0600, so
    // the modes expected below need more than the mode given at creation. The umask belongs to the
    // whole process and is put back before anything is checked.
    const mode_t previous = umask(077);
    const std::string pattern = Pattern(318);
    std::memcpy(Settings.Bytes, pattern.data(), 318);
    const int result = SaveSettings();
    umask(previous);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFile(ConfigPath()), pattern);
    EXPECT_EQ(Mode(Folder()), 01777u);
    EXPECT_EQ(Mode(ConfigPath()), 0666u);
    EXPECT_EQ(ListFolder(Folder()), std::vector<std::string>{"config.bin"});

    Settings = {};
    EXPECT_EQ(LoadSettings(), 1);
    EXPECT_EQ(Image(), pattern);
}

TEST_F(SettingsFileTest, SaveReplacesAnOlderFileWhole) {
    // The old file is longer than the image: overwriting it in place without truncation would
    // leave 182 of its bytes at the end.
    PlaceConfig(std::string(500, 'x'));
    Settings.Bytes[0] = 3;
    EXPECT_EQ(SaveSettings(), 1);
    const std::string written = ReadFile(ConfigPath());
    ASSERT_EQ(written.size(), 318u);
    EXPECT_EQ(written[0], 3);
    EXPECT_EQ(written.substr(1), std::string(317, '\0'));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsThePreviousSettings) {
    const std::string previous = Pattern(318);
    PlaceConfig(previous);
    Settings.Bytes[0] = 5;

    // The system refuses to let the file grow past 100 bytes: the write fails half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    // Only the soft limit goes down, because an unprivileged process could not raise the hard one
    // again. It is restored before the checks, as it holds for every file the process writes.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveSettings();
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(result, -2);
    EXPECT_EQ(ReadFile(ConfigPath()), previous);
    EXPECT_EQ(ListFolder(Folder()), std::vector<std::string>{"config.bin"});
}

TEST_F(SettingsFileTest, SaveFailures) {
    {
        SCOPED_TRACE("the data folder's name is taken by a file: nothing can be opened");
        WriteFile(Folder(), "not a folder");
        EXPECT_EQ(SaveSettings(), -1);
        EXPECT_EQ(ReadFile(Folder()), "not a folder");
        // Frees the name, so that the next block can create a real folder there.
        std::remove(Folder().c_str());
    }
    {
        SCOPED_TRACE("a folder stands where the file goes: the finished file cannot take its place");
        mkdir(Folder().c_str(), 0777);
        mkdir(ConfigPath().c_str(), 0777);
        WriteFile(ConfigPath() + "/keep", "x");
        EXPECT_EQ(SaveSettings(), -2);
        EXPECT_EQ(ListFolder(Folder()), std::vector<std::string>{"config.bin"});
        EXPECT_EQ(ReadFile(ConfigPath() + "/keep"), "x");
    }
}

TEST_F(SettingsFileTest, TextFieldsAreBoundedCopies) {
    struct Case {
        const char* name;
        std::string text;
        std::string stored;  // the 32 bytes of the field
        std::string readBack;
    } cases[] = {
        {"short", "10.0.0.7", std::string("10.0.0.7") + std::string(24, '\0'), "10.0.0.7"},
        {"empty", "", std::string(32, '\0'), ""},
        {"exactly the width: no terminator", std::string(32, 'a'), std::string(32, 'a'),
         std::string(32, 'a')},
        {"longer: cut", std::string(32, 'b') + "cdef", std::string(32, 'b'), std::string(32, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings = {};
        // The port is stored first, so that an address copy running past its 32 bytes would damage
        // it and fail the port check below.
        PutSettingsText(SettingsOffset::IpPort, 12, "34000");
        PutSettingsText(SettingsOffset::IpAddress, 32, c.text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Settings.Bytes + SettingsOffset::IpAddress), 32),
                  c.stored);
        // The reader stops at the field's end even when the next field follows without a gap.
        EXPECT_EQ(GetSettingsText(SettingsOffset::IpAddress, 32), c.readBack);
        EXPECT_EQ(GetSettingsText(SettingsOffset::IpPort, 12), "34000");
        EXPECT_EQ(Settings.Bytes[SettingsOffset::IpAddress - 1], 0);
    }
}

// All 32 bytes are used and no zero ends the text, so after reloading only the field width keeps
// the port out of the address.
TEST_F(SettingsFileTest, AFullWidthAddressSurvivesTheFile) {
    const std::string address(32, '7');
    PutSettingsText(SettingsOffset::IpAddress, 32, address);
    PutSettingsText(SettingsOffset::IpPort, 12, "34000");
    ASSERT_EQ(SaveSettings(), 1);
    Settings = {};
    ASSERT_EQ(LoadSettings(), 1);
    EXPECT_EQ(GetSettingsText(SettingsOffset::IpAddress, 32), address);
}

// Serial is bit 0 and kazur is bit 1; the upper six bits must survive. For example, 0xA5 with both
// set becomes 0xA7, and 0xFF with both cleared becomes 0xFC.
TEST_F(SettingsFileTest, LinkAndFamilyBitsKeepTheOtherBits) {
    struct Case {
        uint8_t before;
        bool serial;
        bool kazur;
        uint8_t after;
    } cases[] = {
        {0x00, true, true, 0x03},  {0x00, false, false, 0x00}, {0xFC, true, false, 0xFD},
        {0xFF, false, true, 0xFE}, {0xFF, false, false, 0xFC}, {0xA5, true, true, 0xA7},
    };
    for (const Case& c : cases) {
        // The cast makes the byte print as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message()
                     << "before " << int(c.before) << " serial " << c.serial << " kazur " << c.kazur);
        Settings.Bytes[SettingsOffset::Flags] = c.before;
        PutSettingsFlags(c.serial, c.kazur);
        EXPECT_EQ(Settings.Bytes[SettingsOffset::Flags], c.after);
    }
}

}  // namespace

}  // namespace ondravel

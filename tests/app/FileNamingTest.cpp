#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/AppGlobals.h"
#include "download/FileNaming.h"
#include "kazur/KazurFiles.h"
#include "session/ExistingFiles.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "vorne/VorneFiles.h"

namespace ondravel {

namespace {

// std::tm counts years from 1900 and months from 0, so 5 July 2024 is stored as 124, 6, 5. The
// weekday, day of the year and daylight saving flag stay zero.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// An identification answer whose bytes 7.. hold `serial` (the rest zero).
std::vector<uint8_t> Ident(const std::string& serial) {
    std::vector<uint8_t> ident(68, 0);
    // At most 16 bytes are copied, to offsets 7 to 22. The serial "KZ1234567890123X" fills all 16,
    // and its expected name shows that ComposeFileName takes only the first 15.
    std::memcpy(ident.data() + 7, serial.data(), std::min<size_t>(serial.size(), 16));
    return ident;
}

std::string Compose(const std::string& name, const std::string& serial, bool useSerial) {
    char buffer[300];
    std::memset(buffer, 'Z', sizeof buffer);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    ComposeFileName(buffer, Ident(serial).data(), useSerial ? KazurFiles : VorneFiles);
    EXPECT_EQ(buffer[256], 'Z') << "wrote past the 256-byte base name";
    return buffer;
}

TEST(FileNaming, DefaultsLieInTheCommonDataFolder) {
    // Other tests read the same global. EXPECT_EQ does not leave the test on a failure, so the
    // last line restores the folder in that case too.
    const std::string saved = CommonDataFolder;
    CommonDataFolder = "/srv/common";
    EXPECT_EQ(DefaultBaseName(), "/srv/common/Tavimo/(SN)_[date]_[time]");
    EXPECT_EQ(FileDialogFolder(), "/srv/common");
    CommonDataFolder = saved;
}

TEST(FileNaming, FamilySwitchReplacesTheFileNameAfterTheLastSeparator) {
    struct Case {
        const char* text;
        bool kazur;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/Tavimo/(SN)_[date]_[time]", false, "/d/Tavimo/(QTV)_[date]_[time]"},
        {"/d/Tavimo/(QTV)_[date]_[time]", true, "/d/Tavimo/(SN)_[date]_[time]"},
        {"/home/tech/report", true, "/home/tech/(SN)_[date]_[time]"},
        {"/", false, "/(QTV)_[date]_[time]"},
        {"report", false, "report"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceTemplate(c.text, c.kazur ? KazurFiles : VorneFiles), c.expected) << c.text;
    }
}

TEST(FileNaming, StampReplacesTheBracketsOrFollowsTwoUnderscores) {
    struct Case {
        std::string text;
        std::tm now;
        std::string expected;
    };
    const std::tm july = LocalTime(2024, 7, 5, 14, 3, 9);
    const Case cases[] = {
        {"/d/(SN)_[date]_[time]", july, "/d/(SN)_240705_14h03m09"},
        {"/d/(QTV)_[date]_[time]", LocalTime(2021, 2, 1, 9, 5, 7), "/d/(QTV)_210201_09h05m07"},
        {"/d/data", july, "/d/data__240705_14h03m09"},
        {"/d/a[b/c[d", july, "/d/a[b/c240705_14h03m09"},
        {"/d/a[b/c", july, "/d/a[b/c__240705_14h03m09"},
        {"", july, "__240705_14h03m09"},
        {std::string(300, 'x'), july, std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StampBaseName(c.text, c.now), c.expected) << c.text;
    }
}

TEST(FileNaming, ComposePutsTheSerialNumberInPlaceOfTheMarker) {
    struct Case {
        const char* name;
        const char* serial;
        bool useSerial;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/(SN)_240705_14h03m09", "S123", true, "/d/S123_240705_14h03m09"},
        {"/d/(QTV)_240705_14h03m09", "S123", false, "/d/QTV_240705_14h03m09"},
        {"/d/data__240705_14h03m09", "S123", true, "/d/dataS123_240705_14h03m09"},
        {"/d/(SN)_240705_14h03m09", "KZ1234567890123X", true, "/d/KZ1234567890123_240705_14h03m09"},
        {"/Program Files (x86)/app/(SN)_240705_14h03m09", "S1", true,
         "/Program Files (x86)/app/S1_240705_14h03m09"},
        {"/jan_k/data__240705_14h03m09", "S1", true, "/jan_k/dataS1_240705_14h03m09"},
        {"/a(b/plain", "S1", true, "/a(b/plainS1"},
        {"/d/(SN_240705", "S1", true, "/d/S1SN_240705"},
        {"/d/(SN)_240705", "", true, "/d/_240705"},
        {"/d/plain", "S1", true, "/d/plainS1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compose(c.name, c.serial, c.useSerial), c.expected) << c.name << " / " << c.serial;
    }
}

// Folders holding "(", "_" or "[", as users and Windows name them, each with the default template and
// with a chosen name without markers: stamped and composed, the name stays in the folder as chosen.
TEST(FileNaming, MarkersAreLookedForInTheFileNameOnly) {
    const std::tm july = LocalTime(2024, 7, 5, 14, 3, 9);
    for (const std::string folder : {"/x/UPS (north)/", "/home/jan_k/", "/x/report [2024]/",
                                     "/c/Program Files (x86)/Ondravel/", "/x/(SN)_[date]/"}) {
        const struct {
            std::string name;
            bool kazur;
            std::string expected;
        } cases[] = {
            {folder + "(SN)_[date]_[time]", true, folder + "S1_240705_14h03m09"},
            {folder + "(QTV)_[date]_[time]", false, folder + "QTV_240705_14h03m09"},
            {folder + "report", true, folder + "reportS1_240705_14h03m09"},
            {folder + "report", false, folder + "reportQTV_240705_14h03m09"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Compose(StampBaseName(c.name, july), "S1", c.kazur), c.expected) << c.name;
        }
    }
}

TEST(FileNaming, SerialNumberCannotLeaveTheChosenFolder) {
    struct Case {
        const char* serial;
        const char* expected;
    };
    const Case cases[] = {
        {"../../etc/cron", "/d/.._.._etc_cron_240705"},
        {"a\\b", "/d/a_b_240705"},
        {"a\x01"
         "b\x1f"
         "c\x7f",
         "/d/a_b_c__240705"},
        {"..", "/d/___240705"},
        {".", "/d/__240705"},
        {"v1.2", "/d/v1.2_240705"},
        {"\xC3\xA9t\xC3\xA9", "/d/\xC3\xA9t\xC3\xA9_240705"},
        // What Windows forbids in a name, replaced on every system so that both give the same names:
        // a ':' would send the history into a stream of another file there.
        {"K:1*2?3<4>5|6\"7", "/d/K_1_2_3_4_5_6_7_240705"},
        {"C:", "/d/C__240705"},
        {"a:b.khe", "/d/a_b.khe_240705"},
        {"KZ-12 (A)+#%", "/d/KZ-12 (A)+#%_240705"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compose("/d/(SN)_240705", c.serial, true), c.expected) << c.serial;
    }
    // A folder named like the marker is no marker: the serial number stays in the file name.
    EXPECT_EQ(Compose("/d/(SN)/(SN)_240705", "..", true), "/d/(SN)/___240705");
}

TEST(FileNaming, ComposedNameStaysWithinTheBaseNameBuffer) {
    // The name has 1 + 240 + 12 = 253 characters. The 15-character serial in place of "(SN)" would
    // make it 264, so the last 9 are dropped and the cut falls inside the serial. 255 characters
    // and the final zero fill the 256 bytes exactly.
    const std::string name = "/" + std::string(240, 'd') + "/(SN)_240705";
    const std::string composed = Compose(name, "KZ1234567890123", true);
    EXPECT_EQ(composed.size(), 255u);
    EXPECT_EQ(composed, ("/" + std::string(240, 'd') + "/KZ1234567890123_240705").substr(0, 255));
}

TEST(FileNaming, NameFitsWhenTheLongestSerialAndAnExtensionStillFit) {
    struct Case {
        std::string name;
        bool fits;
    };
    // "(SN)" grows by 11 to a 15-character serial, an extension adds 4: 184 + 15 = 199.
    const std::string folder = "/d/";
    const std::string stamp = "_240705_14h03m09";
    const auto marked = [&](size_t length) {
        return folder + std::string(length - folder.size() - 4 - stamp.size(), 'n') + "(SN)" + stamp;
    };
    const Case cases[] = {
        {"/d/(SN)_240705_14h03m09", true},
        {marked(184), true},
        {marked(185), false},
        {folder + std::string(181 - folder.size() - 2, 'n') + "__", true},  // "_" case: one underscore goes
        {folder + std::string(182 - folder.size() - 2, 'n') + "__", false},
        {std::string(300, 'n'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseNameFits(c.name.c_str(), KazurFiles), c.fits) << c.name.size() << ": " << c.name;
    }
    // A VORNE name only ever receives "QTV": "(QTV)" shrinks by 2, so 197 characters still fit.
    const auto vorne = [&](size_t length) {
        return folder + std::string(length - folder.size() - 5 - stamp.size(), 'n') + "(QTV)" + stamp;
    };
    EXPECT_TRUE(BaseNameFits(vorne(197).c_str(), VorneFiles));
    EXPECT_FALSE(BaseNameFits(vorne(198).c_str(), VorneFiles));
    EXPECT_FALSE(BaseNameFits(vorne(197).c_str(), KazurFiles));
}

// Records the captions of the questions too.
class CaptionUi : public RecordingUi {
  public:
    // Only notes the caption; the answer still comes from the base class.
    bool AskYesNo(const char* text, const char* caption) override {
        captions.emplace_back(caption);
        return RecordingUi::AskYesNo(text, caption);
    }
    std::vector<std::string> captions;
};

TEST(FileNaming, AsksBeforeReplacingEachExistingFileInFamilyOrder) {
    struct Case {
        const char* name;
        std::vector<const char*> existing;
        bool kazur;
        std::vector<bool> answers;
        std::vector<const char*> askedAbout;
        bool goOn;
    };
    const Case cases[] = {
        {"nothing there", {}, true, {}, {}, true},
        {"one file, yes", {".khe"}, true, {true}, {".khe"}, true},
        {"one file, no", {".kcf"}, true, {false}, {".kcf"}, false},
        {"all, yes yes no",
         {".kcf", ".khe", ".khd"},
         true,
         {true, true, false},
         {".khd", ".khe", ".kcf"},
         false},
        {"first refused stops", {".khd", ".kcf"}, true, {false}, {".khd"}, false},
        {"VORNE", {".ram", ".his", ".khd"}, false, {true, true}, {".his", ".ram"}, true},
        {"other family's files", {".his", ".ram"}, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string text = dir.File("report");
        for (const char* ext : c.existing) {
            WriteFile(text + ext, "old");
        }
        CaptionUi ui;
        ui.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(AskReplaceEach(ExistingAsGiven(text, c.kazur ? KazurFiles : VorneFiles), ui), c.goOn)
            << c.name;
        std::vector<std::string> expected;
        for (const char* ext : c.askedAbout) {
            expected.push_back(text + ext + ": File already exist! Do you want replace it?");
        }
        EXPECT_EQ(ui.questions, expected) << c.name;
        for (const std::string& caption : ui.captions) {
            EXPECT_EQ(caption, "Kazur history donwload") << c.name;
        }
        EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
}

TEST(FileNaming, TemplateNameAndFoldersAreNeverAskedAbout) {
    TempDir dir;
    WriteFile(dir.File("(SN)_240705_14h03m09.khd"), "stamped");
    ASSERT_EQ(mkdir(dir.File("x.khe").c_str(), 0700), 0);
    RecordingUi ui;
    EXPECT_TRUE(AskReplaceEach(ExistingAsGiven(dir.File("(SN)_[date]_[time]"), KazurFiles), ui));
    EXPECT_TRUE(AskReplaceEach(ExistingAsGiven(dir.File("x"), KazurFiles), ui));
    EXPECT_TRUE(ui.questions.empty());
}

}  // namespace

}  // namespace ondravel

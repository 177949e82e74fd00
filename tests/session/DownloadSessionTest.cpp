// The download session's existing-file rule: the files a download of the stamped name could write (an
// earlier download in the same second wrote them), under any serial number, each asked about with the
// existing-file question, kept on No and removed before the download on Yes; so that a file never
// holds two downloads. Whole downloads run against the simulated UPS in memory, in real folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "kazur/KazurFiles.h"
#include "link/SystemEnvironment.h"
#include "session/DownloadSession.h"
#include "session/ExistingFiles.h"
#include "session/StampTime.h"
#include "support/RecordingUi.h"
#include "support/SimulatedUps.h"
#include "support/TempDir.h"
#include "vorne/VorneFiles.h"

namespace ondravel {

namespace {

std::tm FixedNow() {
    std::tm now = {};
    EXPECT_TRUE(ReadStampTime("2024-07-05 14:03:09", &now));
    return now;
}

std::string Question(const std::string& path) {
    return path + ": File already exist! Do you want replace it?";
}

std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        files[name] = ReadFile(folder + "/" + name);
    }
    return files;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// One download through the session, as every front end starts it (the questions answered from
// `answers`, the stamp at FixedNow), from a new simulated UPS of `personality` in memory over the
// network link.
struct SessionDownload {
    SessionDownload(const std::string& name, const char* personality, std::deque<bool> answers) {
        SimOptions options;
        options.personality = personality;
        SimulatedUps ups(options, SimLink::InMemory);
        SystemEnvironment machine;
        DownloadContext context(ProcessTrace(), machine);
        if (!ups.Attach(context, true)) {
            return;
        }
        DownloadRequest request;
        request.Name = name;
        request.Family = std::string(personality) != "vorne" ? UpsFamily::Kazur : UpsFamily::Vorne;
        request.Link = context.Link;
        request.Link.Way = LinkWay::Network;
        request.Records = context.Choices;
        ui.answers = std::move(answers);
        DownloadPlan plan;
        planned = PlanDownload(request, ui, &plan, &FixedNow);
        if (planned == PlanResult::Run) {
            outcome = ups.Run(context, true, [&] { return RunPlannedDownload(plan, context, ui); });
            succeeded = DownloadSucceeded(outcome, context);
            written = context.FilesWritten;
        }
    }
    RecordingUi ui;
    PlanResult planned = PlanResult::Refused;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    bool succeeded = false;
    std::vector<std::string> written;
};

}  // namespace

// Which files count as this second's: the names ComposeFileName gives the stamped name with any serial
// number (KAZUR, up to 15 characters, either kind's extensions) or "QTV" (VORNE); nothing of another
// second, family, prefix or extension, and no folder.
TEST(DownloadSessionTest, TheFilesOfThisSecondAreThoseTheDownloadCouldWrite) {
    TempDir dir;
    for (const char* file :
         {"S1_240705_14h03m09.khe", "_240705_14h03m09.kcf", "KZ1234567890123_240705_14h03m09.vhd",
          "KZ12345678901234_240705_14h03m09.khe", "S1_240705_14h03m08.khe", "S1_240705_14h03m09.his",
          "S1_240705_14h03m09.khe.old", "QTV_240705_14h03m09.his", "QTV_240705_14h03m09.ram",
          "XQTV_240705_14h03m09.his", "reportS1_240705_14h03m09.khd", "report_240705_14h03m09.his"}) {
        WriteFile(dir.File(file), "old");
    }
    ASSERT_EQ(mkdir(dir.File("S2_240705_14h03m09.khd").c_str(), 0700), 0);
    const struct {
        std::string stamped;
        bool kazur;
        std::vector<std::string> found;
    } cases[] = {
        {dir.File("(SN)_240705_14h03m09"),
         true,
         {dir.File("KZ1234567890123_240705_14h03m09.vhd"), dir.File("S1_240705_14h03m09.khe"),
          dir.File("_240705_14h03m09.kcf"), dir.File("reportS1_240705_14h03m09.khd")}},
        {dir.File("(QTV)_240705_14h03m09"),
         false,
         {dir.File("QTV_240705_14h03m09.his"), dir.File("QTV_240705_14h03m09.ram")}},
        {dir.File("report__240705_14h03m09"), true, {dir.File("reportS1_240705_14h03m09.khd")}},
        {dir.File("report__240705_14h03m09"), false, {}},
        {dir.File("(SN)_240705_14h03m10"), true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExistingSameSecondFiles(c.stamped, c.kazur ? KazurFiles : VorneFiles), c.found)
            << c.stamped;
    }
}

// The same second's files met by the session: one question each, in name order; the first No keeps
// them all; Yes to each removes them before the download, and nothing of another second.
TEST(DownloadSessionTest, TheFilesOfThisSecondAreKeptOnNoAndRemovedOnYes) {
    const std::vector<std::string> planted = {"A1_240705_14h03m08.khe", "A1_240705_14h03m09.khe",
                                              "B2_240705_14h03m09.kcf"};
    const struct {
        const char* name;
        std::deque<bool> answers;
        PlanResult result;
        size_t questions;
        std::vector<std::string> left;
    } cases[] = {
        {"first kept", {false}, PlanResult::NotReplaced, 1, planted},
        {"second kept", {true, false}, PlanResult::NotReplaced, 2, planted},
        {"replaced", {true, true}, PlanResult::Run, 2, {"A1_240705_14h03m08.khe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& file : planted) {
            WriteFile(dir.File(file), "old");
        }
        RecordingUi ui;
        ui.answers = c.answers;
        DownloadRequest request;
        request.Name = dir.File("(SN)_[date]_[time]");
        request.Link.Way = LinkWay::Network;
        DownloadPlan plan;
        EXPECT_EQ(PlanDownload(request, ui, &plan, &FixedNow), c.result);
        const std::vector<std::string> questions = {Question(dir.File("A1_240705_14h03m09.khe")),
                                                    Question(dir.File("B2_240705_14h03m09.kcf"))};
        EXPECT_EQ(ui.questions, std::vector<std::string>(questions.begin(), questions.begin() + c.questions));
        for (const std::string& caption : ui.questionCaptions) {
            EXPECT_EQ(caption, "Kazur history donwload");
        }
        EXPECT_EQ(plan.Existing, (std::vector<std::string>{dir.File("A1_240705_14h03m09.khe"),
                                                           dir.File("B2_240705_14h03m09.kcf")}));
        EXPECT_EQ(ListFolder(dir.Path()), c.left);
        EXPECT_STREQ(plan.BaseName, dir.File("(SN)_240705_14h03m09").c_str());
        EXPECT_EQ(plan.Family, UpsFamily::Kazur);
        EXPECT_EQ(plan.Link.Way, LinkWay::Network);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// Two whole downloads in one second, of each kind of UPS, into one folder: No leaves the first one's
// files as they were and downloads nothing; Yes to each question writes them anew, so that each file
// holds one download (one "Date:" line in a configuration file).
TEST(DownloadSessionTest, ASecondDownloadInTheSameSecondNeverAddsToTheFirstOnesFiles) {
    for (const char* personality : {"kazur-block", "kazur-memory", "vorne"}) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(personality) + (replace ? ", Yes" : ", No"));
            TempDir dir;
            const bool kazur = std::string(personality) != "vorne";
            const std::string name = dir.File(kazur ? "(SN)_[date]_[time]" : "(QTV)_[date]_[time]");
            const SessionDownload first(name, personality, {});
            ASSERT_TRUE(first.succeeded);
            const std::map<std::string, std::string> before = FilesIn(dir.Path());
            ASSERT_EQ(before.size(), kazur ? 3u : 2u);

            const SessionDownload second(name, personality, std::deque<bool>(before.size(), replace));
            std::vector<std::string> questions;
            for (const auto& file : before) {
                questions.push_back(Question(dir.File(file.first)));
            }
            EXPECT_EQ(
                second.ui.questions,
                replace ? questions : std::vector<std::string>(questions.begin(), questions.begin() + 1));
            const std::map<std::string, std::string> after = FilesIn(dir.Path());
            if (!replace) {
                EXPECT_EQ(second.planned, PlanResult::NotReplaced);
                EXPECT_TRUE(after == before);
                continue;
            }
            EXPECT_TRUE(second.succeeded);
            EXPECT_EQ(second.written, first.written);
            ASSERT_EQ(after.size(), before.size());
            for (const auto& file : after) {
                const bool configuration =
                    file.first.size() > 4 && file.first.substr(file.first.size() - 3) == "kcf";
                if (configuration || file.first.substr(file.first.size() - 3) == "vcd") {
                    EXPECT_EQ(Count(file.second, "Date:"), 1u) << file.first;
                    EXPECT_EQ(file.second.size(), before.at(file.first).size()) << file.first;
                } else {
                    EXPECT_TRUE(file.second == before.at(file.first)) << file.first;
                }
            }
        }
    }
}

// A link planted under a name of this second is replaced itself: what it points to is never emptied or
// written through, and the download's file is a new one of its own.
TEST(DownloadSessionTest, ALinkUnderANameOfThisSecondIsRemovedNotFollowed) {
    TempDir dir;
    TempDir elsewhere;
    const SessionDownload first(dir.File("(QTV)_[date]_[time]"), "vorne", {});
    ASSERT_TRUE(first.succeeded);
    const std::string his = dir.File("QTV_240705_14h03m09.his");
    const std::string history = ReadFile(his);
    const std::string target = elsewhere.File("precious");
    WriteFile(target, "keep me");
    ASSERT_EQ(unlink(his.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), his.c_str()), 0);

    const SessionDownload second(dir.File("(QTV)_[date]_[time]"), "vorne", {true, true});
    EXPECT_TRUE(second.succeeded);
    EXPECT_EQ(ReadFile(target), "keep me");
    struct stat status = {};
    ASSERT_EQ(lstat(his.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_TRUE(ReadFile(his) == history);
}

// Folders holding the characters of the markers, each with the default template and with a chosen name
// without markers: the whole download's files land in that folder, under the names the naming rules
// give inside it, and nothing is made beside it.
TEST(DownloadSessionTest, FilesLandInAFolderWhateverCharactersItHolds) {
    for (const char* folderName : {"UPS (north)", "jan_k", "report [2024]", "Program Files (x86)"}) {
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::string(folderName) + (chosen ? ", report" : ", template"));
            TempDir dir;
            const std::string folder = dir.File(folderName);
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
            const SessionDownload kazur(folder + (chosen ? "/report" : "/(SN)_[date]_[time]"), "kazur-block",
                                        {});
            const SessionDownload vorne(folder + (chosen ? "/report" : "/(QTV)_[date]_[time]"), "vorne", {});
            EXPECT_TRUE(kazur.succeeded);
            EXPECT_TRUE(vorne.succeeded);
            EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{folderName});
            std::vector<std::string> names = ListFolder(folder);
            for (std::string& name : names) {
                // The simulated KAZUR UPS's serial number, as a name shows it.
                const size_t serial = name.find("KZ");
                if (serial != std::string::npos) {
                    name.replace(serial, name.find('_', serial) - serial, "(serial)");
                }
            }
            const std::string prefix = chosen ? "report" : "";
            EXPECT_EQ(names,
                      (std::vector<std::string>{
                          prefix + "(serial)_240705_14h03m09.kcf", prefix + "(serial)_240705_14h03m09.khd",
                          prefix + "(serial)_240705_14h03m09.khe", prefix + "QTV_240705_14h03m09.his",
                          prefix + "QTV_240705_14h03m09.ram"}));
        }
    }
}

// The clock that tests of whole programs fix from outside reads only whole, valid times.
TEST(DownloadSessionTest, AStampTimeIsReadOnlyWhenItNamesATime) {
    std::tm time = {};
    ASSERT_TRUE(ReadStampTime("2024-07-05 14:03:09", &time));
    EXPECT_EQ(time.tm_year, 124);
    EXPECT_EQ(time.tm_mon, 6);
    EXPECT_EQ(time.tm_mday, 5);
    EXPECT_EQ(time.tm_hour, 14);
    EXPECT_EQ(time.tm_min, 3);
    EXPECT_EQ(time.tm_sec, 9);
    for (const char* bad : {"", "2024-07-05", "2024-07-05 14:03:09x", "2024-13-05 14:03:09",
                            "2024-07-05 24:03:09", "1999-07-05 14:03:09", "2024-07-05 14:60:09"}) {
        EXPECT_FALSE(ReadStampTime(bad, &time)) << bad;
    }
    EXPECT_FALSE(ReadStampTime(nullptr, &time));
}

}  // namespace ondravel

// What Ok does before a download and what the dialog does after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/DownloadUi.h"
#include "form/FormSettings.h"
#include "form/OkSequence.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

// 5 July 2024, 14:03:09.
std::tm FixedNow() {
    std::tm now = {};
    // std::tm counts years from 1900 and months from 0, so 124 is 2024 and 6 is July. The stamp
    // made from this time reads 240705_14h03m09.
    now.tm_year = 124;
    now.tm_mon = 6;
    now.tm_mday = 5;
    now.tm_hour = 14;
    now.tm_min = 3;
    now.tm_sec = 9;
    return now;
}

// The questions asked when the stamp's clock was read.
const RecordingUi* clockWatch = nullptr;
// WatchedNow notes here how many questions the watched Ui had recorded when the clock was read.
// That makes the order of asking and stamping visible to a test.
size_t questionsAtStamp = 0;
std::tm WatchedNow() {
    questionsAtStamp = clockWatch->questions.size();
    return FixedNow();
}

// A form as on a first run, with serial link and KAZUR family, and the given text in the name
// edit.
FormState FormNamed(const std::string& name) {
    return NewFormState(SettingsRecord{}, false, name);
}

class OkSequenceTest : public ::testing::Test {
  protected:
    TempDir dir_;
    RecordingUi ui_;
};

}  // namespace

TEST_F(OkSequenceTest, OkRefusesAnEmptyName) {
    FormState form = FormNamed("");
    // The clock is passed in as a function, so the sequence decides when to read it and a test can
    // fix the time.
    const OkDecision decision = BtnOkClick(form, ui_, &FixedNow);
    EXPECT_EQ(decision.Result, PlanResult::Refused);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Filename cannot be empty!");
    EXPECT_EQ(ui_.messages[0].caption, "Kazur history donwload");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ui_.questions.empty());
    // The form is locked just for a run. After a refusal it has to stay open, or the user could
    // not type a name.
    EXPECT_FALSE(form.Locked);
}

TEST_F(OkSequenceTest, OkStopsWhenTheUserKeepsAnExistingFile) {
    const std::string base = dir_.File("report");
    WriteFile(base + ".khe", "old");
    FormState form = FormNamed(base);
    // RecordingUi hands out these answers in turn. One is enough here: of the three files a KAZUR
    // download writes, just the .khe exists, so one question is asked.
    ui_.answers = {false};
    const OkDecision decision = BtnOkClick(form, ui_, &FixedNow);
    EXPECT_EQ(decision.Result, PlanResult::NotReplaced);
    EXPECT_EQ(ui_.questions,
              std::vector<std::string>{base + ".khe: File already exist! Do you want replace it?"});
    EXPECT_EQ(ui_.questionCaptions, std::vector<std::string>{"Kazur history donwload"});
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(form.Locked);
    // The old content shows that asking has not already opened or emptied the file.
    EXPECT_EQ(ReadFile(base + ".khe"), "old");
}

TEST_F(OkSequenceTest, EveryExistingFileOfTheFamilyIsAskedAboutInOrderBeforeTheStamp) {
    struct Case {
        bool vorne;
        // The extensions stand in the order of the questions, which begins with the data file and
        // not with the event file whose tick box comes first.
        std::vector<std::string> extensions;
    } cases[] = {
        {false, {".khd", ".khe", ".kcf"}},
        {true, {".his", ".ram"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vorne ? "VORNE" : "KAZUR");
        const std::string base = dir_.File(c.vorne ? "vorne" : "kazur");
        std::vector<std::string> expected;
        for (const std::string& extension : c.extensions) {
            WriteFile(base + extension, "old");
            expected.push_back(base + extension + ": File already exist! Do you want replace it?");
        }
        RecordingUi ui;
        ui.answers.assign(c.extensions.size(), true);
        FormState form = FormNamed(base);
        if (c.vorne) {
            BtnAdvancedClick(form);
            ClickRadio(form, Control::RadioButtonVORNE);
            // Switching to VORNE replaced the file part with the (QTV) template, so the name has
            // to be put in again; otherwise the files written above would not be the ones checked.
            PutText(form, Control::EditEvent, base);
        }
        // WatchedNow reads through this pointer, so it must point to the Ui of this round before
        // Ok is clicked.
        clockWatch = &ui;
        const OkDecision decision = BtnOkClick(form, ui, &WatchedNow);
        EXPECT_EQ(decision.Result, PlanResult::Run);
        EXPECT_EQ(ui.questions, expected);
        EXPECT_EQ(questionsAtStamp, expected.size());  // the stamp is the time of the last answer
        // A name without placeholders gets the stamp appended after two underscores: "kazur"
        // becomes "kazur__240705_14h03m09". The questions were about the name before the stamp,
        // such as "kazur.khd".
        EXPECT_STREQ(decision.BaseName, (base + "__240705_14h03m09").c_str());
    }
}

TEST_F(OkSequenceTest, ARunIsStampedWithItsProcedureAndChoicesAndLocksTheForm) {
    struct Case {
        bool network;
        bool vorne;
    } cases[] = {
        {false, false},
        {false, true},
        {true, false},
        {true, true},
    };
    for (const Case& c : cases) {
        const UpsFamily family = c.vorne ? UpsFamily::Vorne : UpsFamily::Kazur;
        const LinkWay way = c.network ? LinkWay::Network : LinkWay::Serial;
        SCOPED_TRACE(ProcedureName(family, way));
        FormState form = FormNamed(dir_.File("(SN)_[date]_[time]"));
        BtnAdvancedClick(form);
        if (c.network) {
            ClickRadio(form, Control::RadioButtonNetwork);
            PutText(form, Control::EditIpAddress, "10.0.0.5");
        }
        if (c.vorne) {
            ClickRadio(form, Control::RadioButtonVORNE);
            PutText(form, Control::EditEvent, dir_.File("(QTV)_[date]_[time]"));
        }
        const OkDecision decision = BtnOkClick(form, ui_, &FixedNow);
        ASSERT_EQ(decision.Result, PlanResult::Run);
        EXPECT_EQ(decision.Family, family);
        EXPECT_EQ(decision.Link.Way, way);
        EXPECT_STREQ(decision.BaseName,
                     dir_.File(c.vorne ? "(QTV)_240705_14h03m09" : "(SN)_240705_14h03m09").c_str());
        EXPECT_EQ(decision.Link.Host, RequestFromForm(form).Link.Host);
        EXPECT_EQ(decision.Link.Name, c.network ? SerialName::Unselected : SerialName::Listed);
        EXPECT_EQ(decision.Records.DataVorne, c.vorne);
        EXPECT_TRUE(form.Locked);

        // While it runs, a second Ok does nothing at all.
        const OkDecision second = BtnOkClick(form, ui_, &FixedNow);
        EXPECT_TRUE(second.Ignored);
        EXPECT_NE(second.Result, PlanResult::Run);
    }
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(ui_.questions.empty());  // the templates themselves name no existing file
}

TEST_F(OkSequenceTest, ALongNameIsCutToTheBaseNameBuffer) {
    FormState form = FormNamed(std::string(300, 'n'));
    const OkDecision decision = BtnOkClick(form, ui_, &FixedNow);
    ASSERT_EQ(decision.Result, PlanResult::Run);
    // The stamp is added after the 300 characters, so the cut at 255 removes it whole. Names this
    // long lose the time that would tell two downloads apart.
    EXPECT_EQ(std::string(decision.BaseName), std::string(255, 'n'));
}

TEST_F(OkSequenceTest, WhatTheDialogDoesAfterTheDownload) {
    struct Case {
        const char* name;
        LinkWay way;
        DownloadOutcome outcome;
        bool threw;
        bool close;
        std::string box;
        std::string caption;
    } cases[] = {
        {"completed", LinkWay::Serial, DownloadOutcome::Completed, false, true, "", ""},
        {"failed", LinkWay::Network, DownloadOutcome::Failed, false, true, "", ""},
        {"serial port not opened", LinkWay::Serial, DownloadOutcome::LinkNotOpened, false, true, "", ""},
        {"adapter not reached", LinkWay::Network, DownloadOutcome::LinkNotOpened, false, true,
         "Cannot connect to 10.0.0.5:4001", "Kazur history donwload"},
        {"refused input", LinkWay::Network, DownloadOutcome::BadInput, false, false, "", ""},
        {"exception", LinkWay::Serial, DownloadOutcome::Failed, true, false, "out of memory", "Ondravel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormState form = FormNamed("x");
        form.Locked = true;
        OkDecision run;
        run.Result = PlanResult::Run;
        run.Link = AdapterTarget("10.0.0.5", "4001");
        run.Link.Way = c.way;
        const AfterDownload after = DecideAfterDownload(form, run, c.outcome, c.threw, "out of memory");
        EXPECT_FALSE(form.Locked);
        EXPECT_EQ(after.Close, c.close);
        EXPECT_EQ(after.ShowBox, !c.box.empty());
        EXPECT_EQ(after.BoxText, c.box);
        EXPECT_EQ(std::string(after.BoxCaption), c.caption);
    }
}

TEST_F(OkSequenceTest, TheCommandLinesStepsAskAndStampAlike) {
    const std::string base = dir_.File("cli");
    WriteFile(base + ".his", "old");
    const LinkTarget link = AdapterTarget("10.0.0.7", "34000");
    EXPECT_FALSE(CheckNameGiven("", ui_));
    EXPECT_TRUE(CheckNameGiven(base, ui_));
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Filename cannot be empty!"});

    DownloadRequest request;
    request.Name = base;
    request.Family = UpsFamily::Vorne;
    request.Link = link;
    DownloadPlan run;
    EXPECT_EQ(PlanDownload(request, ui_, &run, &FixedNow), PlanResult::NotReplaced);
    ui_.answers = {true};
    EXPECT_EQ(PlanDownload(request, ui_, &run, &FixedNow), PlanResult::Run);
    EXPECT_EQ(run.Family, UpsFamily::Vorne);
    EXPECT_EQ(run.Link.Way, LinkWay::Network);
    EXPECT_EQ(run.Link.Host, "10.0.0.7");
    EXPECT_STREQ(run.BaseName, (base + "__240705_14h03m09").c_str());
    EXPECT_EQ(NotConnectedText(link), "Cannot connect to 10.0.0.7:34000");
}

}  // namespace ondravel

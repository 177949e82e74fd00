// A download that leaves its family to be found: the session identifies the UPS first and downloads it
// as the family found, with files byte for byte those of a download given the right family; a download
// given the wrong family gets no answer, and the line of what to check says so. Every UPS of each kind,
// over both ways of reaching it, in memory on virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "session/DownloadSession.h"
#include "session/StampTime.h"
#include "session/WhatToCheck.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

namespace {

enum class Asked { NoFamily, Right, Wrong };

std::tm FixedNow() {
    std::tm now = {};
    EXPECT_TRUE(ReadStampTime("2024-07-05 14:03:09", &now));
    return now;
}

// Every file of a folder; the configuration's date line, the time it was written, left out.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListFolder(folder)) {
        std::string contents = ReadFile(folder + "/" + name);
        const size_t date = contents.find("Date: ");
        if (date != std::string::npos) {
            contents.erase(date, contents.find('\n', date) - date);
        }
        files[name] = contents;
    }
    return files;
}

struct SessionRun {
    bool found = true;
    UpsIdentity identity;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string checkLine;  // empty unless the download ended before its first answer
    std::map<std::string, std::string> files;
};

// One download through the session from a new UPS of `personality` in memory.
SessionRun Download(const std::string& personality, bool network, Asked asked) {
    SimOptions options;
    options.personality = personality;
    options.vorne.identification = 2345;
    InMemoryUps ups(options);
    Trace trace;
    DownloadContext context(trace, ups.Environment());
    TempDir folder;
    DownloadRequest request;
    request.Link = network ? AdapterTarget("127.0.0.1", "34000") : SerialDeviceTarget("/dev/ttyUPSSIM0");
    const UpsFamily right = personality == "vorne" ? UpsFamily::Vorne : UpsFamily::Kazur;
    const UpsFamily wrong = right == UpsFamily::Kazur ? UpsFamily::Vorne : UpsFamily::Kazur;
    request.Family = asked == Asked::Wrong ? wrong : right;
    request.FindFamily = asked == Asked::NoFamily;
    SessionRun run;
    run.found = FindRequestFamily(&request, context, &run.identity);
    if (!run.found) {
        return run;
    }
    request.Name =
        folder.File(request.Family == UpsFamily::Kazur ? "(SN)_[date]_[time]" : "(QTV)_[date]_[time]");
    RecordingUi ui;
    DownloadPlan plan;
    EXPECT_EQ(PlanDownload(request, ui, &plan, &FixedNow), PlanResult::Run);
    run.outcome = RunPlannedDownload(plan, context, ui);
    if (EndedBeforeFirstAnswer(run.outcome, context)) {
        run.checkLine = WhatToCheckLine(plan.Link, plan.Family, run.outcome, context);
    }
    run.files = FilesIn(folder.Path());
    return run;
}

struct FindRow {
    const char* personality;
    bool network;
};

class FindFamilyTable : public ::testing::TestWithParam<FindRow> {};

TEST_P(FindFamilyTable, NoFamilyDownloadsAsTheRightOneAndTheWrongOneSaysWhatAnswers) {
    const FindRow& row = GetParam();
    const std::string personality = row.personality;
    const SessionRun found = Download(personality, row.network, Asked::NoFamily);
    const SessionRun right = Download(personality, row.network, Asked::Right);
    const SessionRun wrong = Download(personality, row.network, Asked::Wrong);

    ASSERT_TRUE(found.found) << found.identity.Why;
    EXPECT_EQ(found.identity.Family, personality == "vorne" ? UpsFamily::Vorne : UpsFamily::Kazur);
    EXPECT_EQ(found.identity.SerialNumber, personality == "vorne" ? "2345" : "KZ1234567890123");
    if (personality != "vorne") {
        EXPECT_EQ(found.identity.Kind, personality == "kazur-memory" ? KazurKind::Memory : KazurKind::Block);
    }
    EXPECT_EQ(found.outcome, DownloadOutcome::Completed);
    EXPECT_EQ(right.outcome, DownloadOutcome::Completed);
    EXPECT_FALSE(right.files.empty());
    EXPECT_EQ(found.files, right.files);
    EXPECT_EQ(found.checkLine, "");

    // The wrong family: nothing comes back, and the line names what was tried and what to check.
    EXPECT_NE(wrong.outcome, DownloadOutcome::Completed);
    const bool kazurAsked = personality == "vorne";
    const std::string link = row.network ? "adapter 127.0.0.1:34000" : "port /dev/ttyUPSSIM0";
    std::string tried = std::string("Tried ") + (kazurAsked ? "KAZUR" : "VORNE") + " on " + link;
    if (!row.network) {
        tried += kazurAsked ? " at 1200, 9600 and 115200 baud" : " at 9600 baud";
    }
    std::string expected;
    if (kazurAsked || row.network) {
        // The other family was asked: its answer is what to use.
        expected =
            tried + ": no " + (kazurAsked ? "KAZUR" : "VORNE") + " answer, but a " +
            (kazurAsked ? "VORNE UPS answers here: use --vorne" : "KAZUR UPS answers here: use --kazur");
    } else {
        expected =
            tried +
            ": the port opened and the requests went out, but nothing came back. Check the cable and the "
            "UPS's service port, then try ondravel-cli --identify --serial /dev/ttyUPSSIM0";
    }
    EXPECT_EQ(wrong.checkLine, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndWay, FindFamilyTable,
                         ::testing::Values(FindRow{"kazur-block", false}, FindRow{"kazur-block", true},
                                           FindRow{"kazur-memory", false}, FindRow{"kazur-memory", true},
                                           FindRow{"vorne", false}, FindRow{"vorne", true}),
                         [](const ::testing::TestParamInfo<FindRow>& info) {
                             std::string name = info.param.personality;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + (info.param.network ? "_network" : "_serial");
                         });

// Where nothing answers, the request is left as it was and nothing is downloaded.
TEST(FindFamily, NothingAnsweringLeavesTheRequestAlone) {
    SimOptions options;
    for (int request = 1; request <= 10; ++request) {
        options.faults.push_back({request, FaultKind::Silence, -1});
    }
    InMemoryUps ups(options);
    Trace trace;
    DownloadContext context(trace, ups.Environment());
    DownloadRequest request;
    request.Link = SerialDeviceTarget("/dev/ttyUPSSIM0");
    request.FindFamily = true;
    UpsIdentity found;
    EXPECT_FALSE(FindRequestFamily(&request, context, &found));
    EXPECT_TRUE(request.FindFamily);
    EXPECT_EQ(found.Why, "no answer");
    EXPECT_EQ(found.Tried, "port /dev/ttyUPSSIM0: VORNE at 9600 baud, KAZUR at 1200, 9600 and 115200 baud");
}

}  // namespace

}  // namespace ondravel

// The download session's existing-file rule for a folder of the download's own (a fleet's site): the
// files of this second under any serial number, met after the stamp, kept on No and removed on Yes.

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "session/DownloadSession.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace ondravel {

namespace {

std::tm FixedNow() {
    std::tm now = {};
    std::istringstream("2024-07-05 14:03:09") >> std::get_time(&now, "%Y-%m-%d %H:%M:%S");
    return now;
}

}  // namespace

TEST(DownloadSessionTest, TheFilesOfThisSecondAreKeptOnNoAndRemovedOnYes) {
    struct Case {
        const char* name;
        bool answer;
        PlanResult result;
        std::vector<std::string> left;
    } cases[] = {
        {"kept",
         false,
         PlanResult::NotReplaced,
         {"A1_240705_14h03m08.khe", "A1_240705_14h03m09.khe", "B2_240705_14h03m09.kcf"}},
        {"replaced", true, PlanResult::Run, {"A1_240705_14h03m08.khe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* file :
             {"A1_240705_14h03m08.khe", "A1_240705_14h03m09.khe", "B2_240705_14h03m09.kcf"}) {
            WriteFile(dir.File(file), "old");
        }
        RecordingUi ui;
        ui.answers = {c.answer};
        DownloadRequest request;
        request.Name = dir.File("(SN)_[date]_[time]");
        request.Network = true;
        request.Existing = ExistingFileRule::SameSecond;
        DownloadPlan plan;
        EXPECT_EQ(PlanDownload(request, ui, &plan, &FixedNow), c.result);
        EXPECT_EQ(plan.Existing, (std::vector<std::string>{dir.File("A1_240705_14h03m09.khe"),
                                                           dir.File("B2_240705_14h03m09.kcf")}));
        EXPECT_EQ(ListFolder(dir.Path()), c.left);
        EXPECT_STREQ(plan.BaseName, dir.File("(SN)_240705_14h03m09").c_str());
        EXPECT_EQ(plan.Procedure, DownloadProcedureId::KazurNetwork);
    }
}

}  // namespace ondravel

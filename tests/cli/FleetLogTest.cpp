// The lines a fleet run writes into a log: one per site as it ends, the counts every minute, and when
// they are written instead of the live table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FleetLog.h"

namespace ondravel {

// Compares the text of the log line functions with exact strings, using site results filled in by
// hand, so no run or simulator is needed. The time is passed in as a ready string, which keeps the
// expected lines fixed. A table of terminal settings then checks the choice between lines and
// table.
TEST(FleetLog, LinesSayWhatEndedAndHowMany) {
    FleetSiteResult ok;
    ok.Site = "north-1";
    ok.State = FleetSiteState::Ok;
    // Printed with two decimals, so 12.345 becomes 12.35s; the paths below lose their folders in
    // the line.
    ok.Seconds = 12.345;
    ok.Paths = {"/out/north-1/A.khe", "/out/north-1/A.khd"};
    FleetSiteResult failed;
    failed.Site = "south";
    failed.State = FleetSiteState::Failed;
    failed.Seconds = 40;
    // The reason fills the field that is "-" for the ok site; with no paths, the file field is "-"
    // instead.
    failed.Reason = FleetReason::NoAnswer;
    FleetSiteResult kept;
    kept.Site = "east";
    kept.State = FleetSiteState::NotReplaced;
    kept.Reason = FleetReason::NotReplaced;
    const std::string time = "2027-01-05T03:04:05+01:00";
    EXPECT_EQ(FleetEndLine(ok, 1, 3, time),
              "[1/3] 2027-01-05T03:04:05+01:00 north-1 ok 12.35s - A.khe A.khd");
    EXPECT_EQ(FleetEndLine(failed, 2, 3, time),
              "[2/3] 2027-01-05T03:04:05+01:00 south failed 40.00s no-answer -");

    struct Case {
        std::vector<FleetSiteResult> ended;
        size_t running;
        const char* line;
    };
    // States nobody ended in are left out, and the brackets go when no site has ended. The last
    // case passes failed before ok, yet ok is printed first: the order of ending doesn't matter.
    const std::vector<Case> cases = {
        {{}, 2, "2027-01-05T03:04:05+01:00 progress: 0 of 3 sites done, 2 running"},
        {{ok}, 2, "2027-01-05T03:04:05+01:00 progress: 1 of 3 sites done (1 ok), 2 running"},
        {{failed, ok, kept},
         0,
         "2027-01-05T03:04:05+01:00 progress: 3 of 3 sites done (1 ok, 1 failed, 1 not replaced), 0 running"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FleetCountsLine(c.ended, 3, c.running, time), c.line);
    }

    struct Where {
        bool interactive;
        const char* term;
        bool lines;
    };
    // TERM counts only when interactive: unset still gives the table, "dumb" gives lines.
    for (const Where& w : std::vector<Where>{{false, nullptr, true},
                                             {false, "xterm-256color", true},
                                             {true, "xterm-256color", false},
                                             {true, nullptr, false},
                                             {true, "dumb", true}}) {
        EXPECT_EQ(WantsLogLines(w.interactive, w.term), w.lines) << (w.term ? w.term : "(none)");
    }
}

}  // namespace ondravel

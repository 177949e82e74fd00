/*
 * Builds the text of a fleet run's log lines and decides whether they are wanted, leaving the
 * printing, the clock and the count of finished sites to the caller.
 */
#include "cli/FleetLog.h"

#include <cstdio>
#include <cstring>

#include "fleet/InterruptedText.h"

namespace ondravel {

// The reason and the file names fall back to "-" when empty, so neither place in the line is left
// blank.
std::string FleetEndLine(const FleetSiteResult& result, size_t done, size_t total, const std::string& time) {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.2fs", result.Seconds);
    const std::string files = FileNames(result.Paths);
    return "[" + std::to_string(done) + "/" + std::to_string(total) + "] " + time + " " + result.Site + " " +
           FleetStateText(result.State) + " " + seconds + " " +
           (result.Reason.empty() ? "-" : result.Reason) + " " + (files.empty() ? "-" : files);
}

std::string FleetCountsLine(const std::vector<FleetSiteResult>& ended, size_t total, size_t running,
                            const std::string& time) {
    std::string counts;
    // The counts come out in the order of this list, whatever order the sites ended in. With 3 ok
    // and 2 failed of 12 sites and 4 running, the line reads "5 of 12 sites done (3 ok, 2 failed),
    // 4 running"; before any site ends the parentheses go too.
    for (FleetSiteState state : {FleetSiteState::Ok, FleetSiteState::Failed, FleetSiteState::NotReplaced,
                                 FleetSiteState::Interrupted, FleetSiteState::NotStarted}) {
        size_t count = 0;
        for (const FleetSiteResult& result : ended) {
            count += result.State == state ? 1 : 0;
        }
        if (count > 0) {
            counts += (counts.empty() ? "" : ", ") + std::to_string(count) + " " + FleetStateText(state);
        }
    }
    return time + " progress: " + std::to_string(ended.size()) + " of " + std::to_string(total) +
           " sites done" + (counts.empty() ? "" : " (" + counts + ")") + ", " + std::to_string(running) +
           " running";
}

// A null `term` on a terminal does not ask for lines: only the exact word "dumb" does.
bool WantsLogLines(bool interactive, const char* term) {
    return !interactive || (term != nullptr && std::strcmp(term, "dumb") == 0);
}

}  // namespace ondravel

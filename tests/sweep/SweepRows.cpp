/*
 * Turns clean runs into the list of faulted downloads the tests execute. CleanRuns first makes a
 * fault-free run for each kind, link and pace; the request names of the runs answered at once then
 * give the number of requests and the bounds of each stage. Rows hold pointers into that
 * CleanRuns, so it must outlive them. Rows are built in a fixed order, which lets the same seed
 * draw the same sample again.
 */
#include "SweepRows.h"

#include <random>
#include <set>

namespace ondravel {

namespace {

// Crosses the requests with the fault kinds, so 3 requests and 7 kinds give 21 rows. The value -1
// counts as none in SetupText, which then prints just the request number and the kind.
void AddRows(const CleanRun& clean, UpsKind ups, LinkKind link, const std::set<int>& requests,
             std::vector<SweepRow>* rows) {
    for (const int request : requests) {
        for (const FaultKind kind : AllFaultKinds) {
            SweepRow row;
            row.setup.ups = ups;
            row.setup.link = link;
            row.setup.faults = {{request, kind, -1}};
            row.clean = &clean;
            rows->push_back(row);
        }
    }
}

// The first, middle and last request number (1-based) of each run of equal names.
std::set<int> StageRequests(const std::vector<std::string>& names) {
    std::set<int> requests;
    size_t first = 0;
    // Going one past the last index closes the final run as well, and an empty list never enters
    // the loop. Indexes 2 to 5 of one name give requests 3, 4 and 6; a run of length one gives a
    // single number, since the set drops repeats.
    for (size_t i = 1; i <= names.size(); ++i) {
        if (i == names.size() || names[i] != names[first]) {
            const size_t last = i - 1;
            requests.insert({static_cast<int>(first) + 1, static_cast<int>(first + last) / 2 + 1,
                             static_cast<int>(last) + 1});
            first = i;
        }
    }
    return requests;
}

std::string RowKey(const SweepRow& row) {
    return SetupText(row.setup);
}

}  // namespace

CleanRuns::CleanRuns() {
    for (const UpsKind ups : AllUpsKinds) {
        for (const LinkKind link : AllLinkKinds) {
            SweepSetup setup;
            setup.ups = ups;
            setup.link = link;
            setups_.push_back(setup);
            if (link == LinkKind::Serial) {
                setup.paced = true;
                setups_.push_back(setup);
                continue;
            }
            for (const int baud : AdapterBauds) {
                setup.networkBaud = baud;
                setups_.push_back(setup);
            }
        }
    }
    // Filled in the order of setups_, because For pairs the two lists by index.
    for (const SweepSetup& setup : setups_) {
        runs_.push_back(MakeCleanRun(setup));
    }
}

const CleanRun& CleanRuns::For(UpsKind ups, LinkKind link) const {
    SweepSetup setup;
    setup.ups = ups;
    setup.link = link;
    return For(setup);
}

const CleanRun& CleanRuns::For(const SweepSetup& setup) const {
    for (size_t i = 0; i < setups_.size(); ++i) {
        const SweepSetup& s = setups_[i];
        // Faults are left out of the comparison, so a faulted setup finds the clean run of its own
        // kind, link and pace.
        if (s.ups == setup.ups && s.link == setup.link && s.paced == setup.paced &&
            s.networkBaud == setup.networkBaud) {
            return runs_[i];
        }
    }
    return runs_.at(0);  // a pace no clean run has: the rows never ask for one
}

std::vector<SweepRow> FullSweepRows(const CleanRuns& cleans) {
    std::vector<SweepRow> rows;
    for (const UpsKind ups : AllUpsKinds) {
        for (const LinkKind link : AllLinkKinds) {
            const CleanRun& clean = cleans.For(ups, link);
            std::set<int> every;
            for (size_t i = 0; i < clean.requestNames.size(); ++i) {
                every.insert(static_cast<int>(i) + 1);
            }
            AddRows(clean, ups, link, every, &rows);
        }
    }
    return rows;
}

std::vector<SweepRow> StratifiedRows(const CleanRuns& cleans, uint32_t seed, int sampled) {
    std::vector<SweepRow> rows;
    for (const UpsKind ups : AllUpsKinds) {
        for (const LinkKind link : AllLinkKinds) {
            const CleanRun& clean = cleans.For(ups, link);
            AddRows(clean, ups, link, StageRequests(clean.requestNames), &rows);
        }
    }
    // The stage rows are also part of the full sweep; their keys keep them out of the sample, so
    // no row runs twice.
    std::set<std::string> taken;
    for (const SweepRow& row : rows) {
        taken.insert(RowKey(row));
    }
    std::vector<SweepRow> rest;
    for (const SweepRow& row : FullSweepRows(cleans)) {
        if (taken.count(RowKey(row)) == 0) {
            rest.push_back(row);
        }
    }
    // The generator's output is the same everywhere; the draw is by remainder, not by a distribution
    // whose algorithm differs between libraries.
    std::mt19937 draw(seed);
    // Each pick is erased, so it cannot be drawn again, and the loop ends early when fewer rows
    // are left than asked for.
    for (int i = 0; i < sampled && !rest.empty(); ++i) {
        const size_t pick = draw() % rest.size();
        rows.push_back(rest[pick]);
        rest.erase(rest.begin() + static_cast<long>(pick));
    }
    return rows;
}

}  // namespace ondravel

#pragma once
// Holds a faulted download to the fault-free download of the same kind of UPS over the same link. Every
// run is held to the rules every download keeps (JudgeRun); a run with one fault is also held to what
// the rules table (SweepRules.cpp) says that fault at that request must lead to (JudgeSingleFault).

#include <string>
#include <vector>

#include "SweepRules.h"
#include "SweepRun.h"

namespace ondravel {

// The fault-free run and the name of each of its requests.
struct CleanRun {
    SweepResult result;
    std::vector<std::string> requestNames;
};

CleanRun MakeCleanRun(const SweepSetup& setup);

// How a run ended, as the user sees it.
enum class Ending {
    Success,  // completed with no error box: "All records donwloaded!" alone
    Warned,   // completed, with an error box on the way (a memory dump that fell back)
    Failure,  // failed: an error box, or "Errors in records donwloaded!"
    Other,    // anything else (no box, a link not opened...)
};
Ending EndingOf(const SweepResult& run);
const char* EndingName(Ending ending);

// Whether two runs left the same files, the same bytes (the time of writing in a configuration file
// aside).
bool SameFiles(const SweepResult& a, const SweepResult& b);

// What a fault lets the files of a run be besides the clean run's, in rising order.
enum class Allowance {
    None,       // the clean run's; after a failure, or a leading part of them
    Shortened,  // also after a success: a refusal ended the records of a kind early
    Altered,    // anything: the fault hit an answer the download takes unchecked
};

// What is wrong with `run` against `clean`, one text each; empty when it keeps every rule.
std::vector<std::string> JudgeRun(const SweepSetup& setup, const SweepResult& run, const CleanRun& clean,
                                  Allowance allowance);

// The same, and the expectation the rules table gives for the setup's one fault.
std::vector<std::string> JudgeSingleFault(const SweepSetup& setup, const SweepResult& run,
                                          const CleanRun& clean);

// The same for a schedule of several faults: a schedule of faults that are each harmless must end as
// the clean run did.
std::vector<std::string> JudgeSchedule(const SweepSetup& setup, const SweepResult& run,
                                       const CleanRun& clean);

}  // namespace ondravel

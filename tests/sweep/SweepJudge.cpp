/*
 * Compares a download that met faults with a fault-free run of the same setup and returns the
 * broken rules as texts; an empty list means the run is accepted. JudgeSingleFault and
 * JudgeSchedule look up what the faults may do, turn that into an Allowance for the files and pass
 * it to JudgeRun, which checks the ending, the files and the time. The checks append to one shared
 * list, so a run can report several broken rules. The clean run has to come from MakeCleanRun with
 * the same UPS, link and pace, or the comparison means nothing.
 */
#include "SweepJudge.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace ondravel {

namespace {

// Compared with the recorded boxes letter by letter, so the spelling has to stay as the download
// shows it.
const char* const AllRecords = "All records donwloaded!";
const char* const Caption = "Kazur history donwload";

// Simulated time a run may take beyond the clean run's for each fault: the longest wait of a link (the
// network adapter's 40 s) a few times over. A run past it is taken for a download that does not end.
constexpr std::chrono::seconds TimePerFault(300);

// The configuration texts begin with the time of writing ("Date: dd-mm-yyyy hh:mm:ss"), which differs
// from run to run; the rest is compared.
std::string WithoutDate(const std::string& bytes) {
    const char* const prefix = "Date: ";
    const size_t dateLength = std::strlen("Date: dd-mm-yyyy hh:mm:ss");
    // The size test keeps substr in range. The date part is 25 characters, so a text of 30 keeps
    // its last 5, and a shorter text that begins with the prefix is compared whole.
    if (bytes.compare(0, std::strlen(prefix), prefix) == 0 && bytes.size() >= dateLength) {
        return bytes.substr(dateLength);
    }
    return bytes;
}

bool SameFile(const std::string& a, const std::string& b) {
    return WithoutDate(a) == WithoutDate(b);
}

// An empty part leads any text, so a file that was created but got no bytes before a failure
// passes.
bool IsLeadingPart(const std::string& part, const std::string& whole) {
    return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

bool HasErrorBox(const SweepResult& run) {
    for (const RecordedMessage& box : run.boxes) {
        // This text counts as an error whatever icon the box carries.
        if (box.icon == MessageIcon::Error || box.text == "Errors in records donwloaded!") {
            return true;
        }
    }
    return false;
}

// Two boxes give ["a", "b"], no boxes give [].
std::string BoxTexts(const SweepResult& run) {
    std::string texts;
    for (const RecordedMessage& box : run.boxes) {
        texts += (texts.empty() ? "\"" : ", \"") + box.text + "\"";
    }
    return "[" + texts + "]";
}

// The general rules on how the download ended and what the user was shown.
void JudgeEnding(const SweepSetup& setup, const SweepResult& run, std::vector<std::string>* wrong) {
    // The test for an empty list has to come first, since back() on an empty vector is undefined.
    const bool lastIsAll = !run.boxes.empty() && run.boxes.back().text == AllRecords &&
                           run.boxes.back().icon == MessageIcon::Information;
    // Holds for a completed run with an error box too: it must still end with this message.
    if (run.outcome == DownloadOutcome::Completed && !lastIsAll) {
        wrong->push_back("completed without \"All records donwloaded!\" last: " + BoxTexts(run));
    }
    // The last box must be a failure box that fits this UPS and link, and the success message may
    // not appear at any point of a failed run.
    if (run.outcome == DownloadOutcome::Failed) {
        if (run.boxes.empty() || !IsFailureBox(setup.ups, setup.link, run.boxes.back().text)) {
            wrong->push_back(std::string("failed without a failure box of the ") + LinkKindName(setup.link) +
                             " link last: " + BoxTexts(run));
        }
        for (const RecordedMessage& box : run.boxes) {
            if (box.text == AllRecords) {
                wrong->push_back("failed, yet said \"All records donwloaded!\"");
            }
        }
    }
    // An outcome such as LinkNotOpened breaks the rule whatever faults were set.
    if (run.outcome != DownloadOutcome::Completed && run.outcome != DownloadOutcome::Failed) {
        wrong->push_back("ended neither completed nor failed");
    }
    for (const RecordedMessage& box : run.boxes) {
        if (box.caption != Caption) {
            wrong->push_back("a box with the caption \"" + box.caption + "\"");
        }
    }
    if (run.openWindows != 0) {
        wrong->push_back("a progress window left open");
    }
    if (!run.filesNotWritten.empty()) {
        wrong->push_back("files not written: " + run.filesNotWritten.front());
    }
}

// The files: a success carries the clean run's, every one; otherwise each file left is the clean run's
// or, after a failure, the leading part of it that was written before the download stopped.
void JudgeFiles(const SweepResult& run, const CleanRun& clean, Allowance allowance,
                std::vector<std::string>* wrong) {
    const Ending ending = EndingOf(run);
    // Once a fault may alter the data, neither names nor contents are compared.
    if (allowance == Allowance::Altered) {
        return;
    }
    // A file may stop early after a failure, or when the fault is known to shorten the data even
    // though the download succeeds.
    const bool mayBeShort = ending == Ending::Failure || allowance == Allowance::Shortened;
    // Missing files count just for a success without shortening. For a completion with an error
    // box, JudgeExpectation compares the number of files where a warning is expected.
    if (ending == Ending::Success && allowance != Allowance::Shortened) {
        for (const auto& [name, bytes] : clean.result.files) {
            if (run.files.count(name) == 0) {
                wrong->push_back("success without the file " + name);
            }
        }
    }
    for (const auto& [name, bytes] : run.files) {
        const auto cleanFile = clean.result.files.find(name);
        // The unknown name is handled first because cleanFile may not be dereferenced at end(). Of
        // a clean file of 1000 bytes, its first 400 pass after a failure but not after a success
        // with no allowance.
        if (cleanFile == clean.result.files.end()) {
            wrong->push_back("a file the clean run does not write: " + name);
        } else if (SameFile(bytes, cleanFile->second)) {
            continue;
        } else if (mayBeShort && IsLeadingPart(WithoutDate(bytes), WithoutDate(cleanFile->second))) {
            continue;
        } else {
            wrong->push_back(std::string(EndingName(ending)) + " with " + name +
                             " differing from the clean run's (" + std::to_string(bytes.size()) +
                             " bytes, clean " + std::to_string(cleanFile->second.size()) + ")");
        }
    }
}

void JudgeTime(const SweepSetup& setup, const SweepResult& run, const CleanRun& clean,
               std::vector<std::string>* wrong) {
    // Grows with the number of faults: a clean run of 60 s and two faults allow 660 s, and exactly
    // 660 s still passes.
    const auto limit = clean.result.simulatedTime + TimePerFault * static_cast<int>(setup.faults.size());
    if (run.simulatedTime > limit) {
        wrong->push_back(
            "took " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(run.simulatedTime).count()) +
            " s of simulated time");
    }
}

// Checks the ending a fault should lead to. Identical and Shortened look alike here because their
// difference lies in the files, which JudgeFiles has compared under the matching Allowance.
void JudgeExpectation(const Expectation& expectation, const SweepResult& run, const CleanRun& clean,
                      std::vector<std::string>* wrong) {
    const Ending ending = EndingOf(run);
    bool kept = true;
    switch (expectation.expect) {
        case Expect::Identical:
            kept = ending == Ending::Success;
            break;
        case Expect::Fails:
            kept = ending == Ending::Failure;
            break;
        case Expect::Shortened:
            kept = ending == Ending::Success;
            break;
        case Expect::Warns:
            // The file count is needed as well, since JudgeFiles does not report missing files for
            // a warned run.
            kept = ending == Ending::Warned && run.files.size() == clean.result.files.size();
            break;
        // Leaves the ending open; the general rules of JudgeRun still apply.
        case Expect::Either:
            break;
    }
    if (!kept) {
        wrong->push_back(std::string("expected ") + ExpectName(expectation.expect) + " (" + expectation.why +
                         "), got " + EndingName(ending) + " " + BoxTexts(run) + " with " +
                         std::to_string(run.files.size()) + " files");
    }
}

}  // namespace

// With equal counts, finding every name of a in b is enough to show that both hold the same files.
// The date at the start of a file is ignored.
bool SameFiles(const SweepResult& a, const SweepResult& b) {
    if (a.files.size() != b.files.size()) {
        return false;
    }
    for (const auto& [name, bytes] : a.files) {
        const auto other = b.files.find(name);
        if (other == b.files.end() || !SameFile(bytes, other->second)) {
            return false;
        }
    }
    return true;
}

CleanRun MakeCleanRun(const SweepSetup& setup) {
    CleanRun clean;
    // A copy, so the UPS, link and pace stay those of the run to be judged and the caller's faults
    // are untouched.
    SweepSetup faultFree = setup;
    faultFree.faults.clear();
    clean.result = RunSweepDownload(faultFree);
    // Kept in request order: requestNames[0] belongs to the request that a fault numbers 1.
    for (const Bytes& request : clean.result.requests) {
        clean.requestNames.push_back(RequestName(setup.ups, request));
    }
    return clean;
}

// The outcome decides first, so error boxes matter just for a completed download, where they
// separate Warned from Success.
Ending EndingOf(const SweepResult& run) {
    if (run.outcome == DownloadOutcome::Failed) {
        return Ending::Failure;
    }
    if (run.outcome != DownloadOutcome::Completed) {
        return Ending::Other;
    }
    return HasErrorBox(run) ? Ending::Warned : Ending::Success;
}

const char* EndingName(Ending ending) {
    switch (ending) {
        case Ending::Success:
            return "success";
        case Ending::Warned:
            return "completion with an error box";
        case Ending::Failure:
            return "failure";
        case Ending::Other:
            return "another ending";
    }
    return "?";
}

std::vector<std::string> JudgeRun(const SweepSetup& setup, const SweepResult& run, const CleanRun& clean,
                                  Allowance allowance) {
    std::vector<std::string> wrong;
    JudgeEnding(setup, run, &wrong);
    JudgeFiles(run, clean, allowance, &wrong);
    JudgeTime(setup, run, clean, &wrong);
    return wrong;
}

namespace {

// The expectation of a fault, by the request it met in this run (earlier faults may have moved it).
Expectation ExpectationOf(const SweepSetup& setup, const Fault& fault, const SweepResult& run) {
    // Faults count requests from 1. A number of 0 would wrap to a huge index and fall into the
    // case below.
    const size_t index = static_cast<size_t>(fault.request - 1);
    // The download ended before this request, so the fault never took effect and the run is
    // expected to match the clean one.
    if (index >= run.requests.size()) {
        return {Expect::Identical, false, "no such request"};
    }
    return ExpectationFor(setup.ups, setup.link, RequestName(setup.ups, run.requests[index]), fault.kind);
}

// allowAltered goes before the expected ending, so a fault that may alter data lifts the file
// comparison even where a failure is expected.
Allowance AllowanceOf(const Expectation& expectation) {
    if (expectation.allowAltered) {
        return Allowance::Altered;
    }
    return expectation.expect == Expect::Shortened ? Allowance::Shortened : Allowance::None;
}

}  // namespace

std::vector<std::string> JudgeSingleFault(const SweepSetup& setup, const SweepResult& run,
                                          const CleanRun& clean) {
    // Needs at least one fault, as at(0) throws on an empty list; the first one alone decides the
    // expectation.
    const Expectation expectation = ExpectationOf(setup, setup.faults.at(0), run);
    std::vector<std::string> wrong = JudgeRun(setup, run, clean, AllowanceOf(expectation));
    JudgeExpectation(expectation, run, clean, &wrong);
    return wrong;
}

std::vector<std::string> JudgeSchedule(const SweepSetup& setup, const SweepResult& run,
                                       const CleanRun& clean) {
    Allowance allowance = Allowance::None;
    bool allHarmless = true;
    for (const Fault& fault : setup.faults) {
        const Expectation expectation = ExpectationOf(setup, fault, run);
        // The loosest allowance among the faults applies to all files of the run. This rests on
        // the Allowance values being declared from strictest to loosest.
        allowance = std::max(allowance, AllowanceOf(expectation));
        allHarmless = allHarmless && expectation.expect == Expect::Identical;
    }
    std::vector<std::string> wrong = JudgeRun(setup, run, clean, allowance);
    // Faults can influence each other, so a definite ending is demanded just when each is harmless
    // by itself. Two Identical faults must end in success; one Identical and one Fails are held to
    // the general rules alone.
    if (allHarmless) {
        JudgeExpectation({Expect::Identical, false, "every fault is harmless"}, run, clean, &wrong);
    }
    return wrong;
}

}  // namespace ondravel

#pragma once
// One download's session, the same for every front end (the window programs' Ok, the single
// command-line download, each site of a fleet): the name check, the existing-file rule, the stamp, the
// choice of the procedure, the run, and how its end reads for the front end.
// Errors are values here (PlanResult, DownloadOutcome, an empty text where there is nothing to say);
// what the user must see goes through the DownloadUi's boxes and questions; nothing is thrown.

#include <ctime>
#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "download/DownloadRequest.h"
#include "session/DownloadProcedures.h"
#include "session/IdentifyUps.h"
#include "session/StampTime.h"

namespace ondravel {

class DownloadUi;

enum class PlanResult {
    Refused,      // the name is empty: the box "Filename cannot be empty!" has been shown
    NotReplaced,  // an existing file is to be kept: nothing is downloaded
    NotRemoved,   // a file of this second to be replaced could not be removed: a box has said so
    Run,          // run the plan
};

struct DownloadPlan {
    UpsFamily Family = UpsFamily::Kazur;
    LinkTarget Link;
    DownloadChoices Records;
    char BaseName[BaseNameSize] = {};  // the stamped name; the procedure completes it in place
    // NotReplaced: the file kept; the files of this second met, in name order
    std::vector<std::string> Existing;
    std::string NotRemoved;  // the file that could not be removed
};

// The clock read for the stamp, once the questions are answered: StampTime, or a fixed one in tests.
using StampClock = std::tm (*)();

// False, after the box "Filename cannot be empty!", when `name` is empty.
bool CheckNameGiven(const std::string& name, DownloadUi& ui);

// The first step of a request that leaves its family to be found (FindFamily), before its name is
// made from the family's template and before PlanDownload: the UPS on the request's link is identified
// (IdentifyUps.h) on the context's environment, trace and stop request, from the context's
// SerialPortQuietUntil on, which it moves on as a download does; the request then names the family
// found and no longer asks for one to be found. False when nothing answered (the request unchanged);
// `found` says what answered, or what was tried and why nothing did. A request that names its family
// is left as it is (true, nothing sent), and so is a link the door refuses (true, nothing sent, the
// family left as the request has it, `found` not answered: the door's box then says why).
bool FindRequestFamily(DownloadRequest* request, DownloadContext& context, UpsIdentity* found);

// Every step before the download: the name check; the existing-file questions of the name as given,
// one for each file of the family's table asked about so (KAZUR .khd .khe .kcf, VORNE .his .ram); the
// stamp (the time the last of these questions was answered, read from `clock`); then
// the files the download of the stamped name could write (an earlier download in the same second wrote
// them), one question each, removed before the download when every answer is Yes, since the download
// appends and must write them anew. Both questions follow one rule (ExistingFiles.h). No to any
// question stops the session. The answers are the DownloadUi's: a question on a screen, --yes, or No
// where nobody can answer. `plan` is filled for Run, and holds what the questions met otherwise.
PlanResult PlanDownload(const DownloadRequest& request, DownloadUi& ui, DownloadPlan* plan,
                        StampClock clock = &StampTime);

// Runs the planned procedure with the plan's link and records and the context's trace, on the calling
// thread (the window programs' worker thread, the command line's own, a fleet site's), through the
// door of DownloadProcedures.h. The one way every front end starts a download.
DownloadOutcome RunPlannedDownload(DownloadPlan& plan, DownloadContext& context, DownloadUi& ui);

// True when the download ended as it should and every file it set out to write is whole on disk.
bool DownloadSucceeded(DownloadOutcome outcome, const DownloadContext& context);

// "Cannot connect to %s:%s" with the adapter's address and port texts.
std::string NotConnectedText(const LinkTarget& link);

// That text when a download over a network adapter ended without reaching its adapter (the network procedures
// end silently then, so the front end says it); empty for every other end.
std::string NotConnectedMessage(const LinkTarget& link, DownloadOutcome outcome);

}  // namespace ondravel

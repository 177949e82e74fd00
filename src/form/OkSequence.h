#pragma once
// What Ok does before a download and what the dialog does after it, for every front end: refuse an
// empty name, ask before replacing each existing output file of the family, stamp the name, choose
// the procedure; afterwards, report an adapter that could not be reached and close, or stay open
// after a refused input.

#include <ctime>
#include <string>

#include "app/DownloadContext.h"
#include "form/DownloadForm.h"
#include "form/DownloadProcedures.h"

class DownloadUi;

enum class OkResult {
    Ignored,      // a download runs already: nothing happens
    Refused,      // the name is empty: the box has been shown; the view gives EditEvent the focus
    NotReplaced,  // the user kept an existing file: stop silently, the dialog stays as it is
    Run,          // run Procedure with Choices and BaseName, the form locked until it ends
};

struct OkDecision {
    OkResult Result = OkResult::Ignored;
    DownloadProcedureId Procedure = DownloadProcedureId::KazurSerial;
    DownloadChoices Choices;
    char BaseName[BaseNameSize] = {};  // the stamped name; the procedure completes it in place
};

// The clock read for the stamp, once the questions are answered; tests fix it.
using StampClock = std::tm (*)();

// Step 1: false, after the box "Filename cannot be empty!", when `name` is empty.
bool CheckNameGiven(const std::string& name, DownloadUi& ui);
// Steps 2 to 4 for a given name: the existing-file questions (AskYesNo, one per extension of the
// family in order), the stamp, the procedure. Result NotReplaced or Run.
OkDecision ConfirmAndStamp(const std::string& name, bool network, bool kazur, const DownloadChoices& choices,
                           DownloadUi& ui, StampClock clock = nullptr);

// Ok in the dialog: all the steps with the form's name, link, family and choices; a decision to run
// locks the form.
OkDecision BtnOkClick(FormState& form, DownloadUi& ui, StampClock clock = nullptr);

// What the view does when the download has ended. The form is unlocked.
struct AfterDownload {
    bool Close = true;     // close the dialog with the modal result Ok; false: it stays open
    bool ShowBox = false;  // first an error box with this text and caption
    std::string BoxText;
    const char* BoxCaption = "";
};
// `threw`: an exception ended the procedure, with the message `failure`: shown, the dialog stays open.
AfterDownload DecideAfterDownload(FormState& form, const OkDecision& run, DownloadOutcome outcome,
                                  bool threw = false, const std::string& failure = std::string());

// "Cannot connect to %s:%s" with the address and port texts.
std::string NotConnectedText(const DownloadChoices& choices);

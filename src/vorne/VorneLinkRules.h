#pragma once
// What a VORNE download does differently on each kind of link, as one table: the boxes of each step's
// failed exchanges and of a link that cannot be opened, and the few steps whose order differs.
//
// Error convention of the VORNE layer: the procedures return a DownloadOutcome (download/DownloadContext.h);
// within them the history step returns false after its box, a memory dump a MemoryDumpResult
// (VorneMemoryDump.h), and the writer AppendRecords its file codes. Every box text of a failed exchange
// comes from this table. Nothing throws.

#include "link/Link.h"

namespace ondravel {

struct VorneLinkRules {
    // The boxes of each step's failed exchanges, by what failed.
    LinkFailureTexts history;
    LinkFailureTexts memoryNew;
    LinkFailureTexts memoryOld;
    // The box when the link cannot be opened; null: none (the link has traced why).
    const char* openFailureText;
    // A failed history exchange takes the progress window down before its box.
    bool releasesWindowBeforeHistoryBox;
    // The UPS is given SerialBlockPauseMs between two memory block requests.
    bool pausesBetweenBlocks;
    // The link is finished before the summary box rather than after it.
    bool finishesBeforeSummary;
    // "Errors in records donwloaded!" carries the error icon (else both summaries the information icon).
    bool errorSummaryIcon;
};

const VorneLinkRules& VorneRulesFor(LinkWay way);

}  // namespace ondravel

#pragma once
// What a KAZUR download does differently on each kind of link, as one table: the boxes of a failed
// exchange and of a link that cannot be opened, and the few steps whose order or presence differs.
//
// Error convention of the KAZUR layer: the procedures return a DownloadOutcome (download/DownloadContext.h);
// a step that fails returns false and leaves the text of its box in the exchange (ErrorText), which is
// one of the texts of this table or the writers' own message. Nothing throws.

#include "link/Link.h"

namespace ondravel {

struct KazurLinkRules {
    // The box of a failed exchange, by what failed (the receive text also refuses an unusable answer).
    LinkFailureTexts failures;
    // The box when the link cannot be opened; null: none (the caller says the adapter was not reached).
    const char* openFailureText;
    // Block-protocol data: the bar restarts and steps at once with its new step number.
    bool stepsAtBarRestart;
    // The nominal-data request is traced like the other configuration requests.
    bool tracesNominalRequest;
    // "All records donwloaded!" only when the configuration was fetched.
    bool summaryOnlyWithConfig;
    // The link is finished before the summary box rather than after it.
    bool finishesBeforeSummary;
};

const KazurLinkRules& KazurRulesFor(LinkWay way);

}  // namespace ondravel

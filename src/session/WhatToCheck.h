#pragma once
// The one line said after a download that failed before its first answer: what was tried (the port or
// the adapter, the speeds, the family), what is known beyond the system's own text (the port opened
// and the requests went out, or the adapter took no connection), and what to check next. Where it
// costs at most a few seconds, the other family is asked first, so that the line can say that it
// answers. The front ends (the command line, the fleet) print it after the system's text, which stays
// as it is. Errors are values here: an empty line where there is nothing to say.

#include <string>

#include "download/DownloadContext.h"
#include "session/IdentifyUps.h"

namespace ondravel {

// The words of the front end the line points to.
struct CheckWords {
    const char* useKazur = "--kazur";  // "a KAZUR UPS answers here: use --kazur"
    const char* useVorne = "--vorne";
    const char* identify = "ondravel-cli --identify";  // followed by the link's option
};

// True when the download failed before anything came back: past the door (not BadInput), not
// stopped, and not one byte received.
bool EndedBeforeFirstAnswer(DownloadOutcome outcome, const DownloadContext& context);

// The line for a download of `family` over `link` that ended with `outcome` before its first answer.
// The quick identification of the other family (VORNE's one byte after a failed KAZUR download; KAZUR
// over an adapter after a failed VORNE one) runs on the context's environment, trace and stop request,
// and moves its SerialPortQuietUntil on as a download does.
std::string WhatToCheckLine(const LinkTarget& link, UpsFamily family, DownloadOutcome outcome,
                            DownloadContext& context, const CheckWords& words = CheckWords());

}  // namespace ondravel

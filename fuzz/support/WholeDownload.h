#pragma once
// What the whole-download targets share: one download context, its trace (kept off) and its files in
// memory (MemoryFiles.h) under the scratch folder's name, made afresh for each input; the in-memory
// wire to a peer answering from an AnswerSource; the family's serial or network entry point; the checks
// of DownloadChecks.h, which abort when one fails.

#include "FuzzAnswers.h"
#include "FuzzPeer.h"
#include "FuzzUi.h"
#include "download/DownloadContext.h"

namespace ondravel {

class DownloadUi;

// The family under test.
struct FuzzedFamily {
    FuzzPeer::ExpectedLength expectedLength;  // of each request's answer (AnswerLengths.h)
    const char* fileTemplate;                 // the base name's file part, its marker left for the download
    DownloadOutcome (*serial)(DownloadContext&, DownloadUi&, char*);
    DownloadOutcome (*network)(DownloadContext&, DownloadUi&, char*);
    bool crLfText;  // its text files end their lines with CR LF
};

// Runs one download of `family` with `choices` over the serial link (`serial`; answers paced at the
// line's speed when `paced`; the fast speed asked for when `maxSpeed`) or the network link.
void RunWholeDownload(const FuzzedFamily& family, const DownloadChoices& choices, bool maxSpeed, bool serial,
                      bool paced, AnswerSource& source, FuzzUi& ui);

}  // namespace ondravel

#pragma once
// One history exchange over the download's link: the request byte out, the 103-byte answer in, held to
// its block sum. A failure shows the box of the link's row of VorneLinkRules.

#include <cstdint>

#include "link/Frames.h"
#include "vorne/VorneLinkRules.h"

namespace ondravel {

class DownloadUi;
class Progress;

// A history answer: one VORNE block.
constexpr int VorneAnswerSize = VorneBlockLength;

class VorneHistoryExchange {
  public:
    VorneHistoryExchange(Link& link, DownloadUi& ui, Progress& progress);

    // True with the answer in answer[0..102]. False when the exchange failed or brought the short
    // answer, which carries no record: the box has been shown (after the progress window went, where
    // the link's rules say so).
    bool Exchange(uint8_t request, uint8_t* answer);

  private:
    Link& link_;
    DownloadUi& ui_;
    Progress& progress_;
    const VorneLinkRules& rules_;
};

}  // namespace ondravel

#pragma once
// One request-and-answer exchange with a KAZUR UPS over the download's link, so that the record steps
// are written once for both kinds of link. The few places where the kinds behave differently come from
// the link's row of KazurLinkRules.

#include <cstdint>

#include "kazur/KazurLinkRules.h"
#include "link/Link.h"

namespace ondravel {

class Progress;

class KazurExchange {
  public:
    explicit KazurExchange(Link& link);

    // Sends `request` and waits for its answer of `expected` bytes (or the `alternative` short answer,
    // which is a whole KAZUR frame). False when the exchange failed; ErrorText() then holds the text of
    // the error box.
    bool Exchange(const uint8_t* request, int length, int expected, int alternative);

    // Turns a received answer that cannot be used into a failed exchange (the link's reception error).
    void RejectAnswer() { error_ = rules_.failures.noAnswer; }

    // Ends the download as failed for a reason of the records rather than the link; `text` is the box.
    void FailWith(const char* text) { error_ = text; }

    // Block-protocol data: the bar starts anew with the next step number.
    void RestartDataBar(Progress& progress, const char* text, int maximum);

    // Whether the nominal-data request is traced like the other configuration requests.
    bool TracesNominalRequest() const { return rules_.tracesNominalRequest; }

    const uint8_t* Answer() const { return answer_; }
    int Count() const { return count_; }
    const char* ErrorText() const { return error_; }

  private:
    Link& link_;
    const KazurLinkRules& rules_;
    // Cleared before every exchange: a short answer leaves zeros behind it, never an earlier answer.
    uint8_t answer_[LinkAnswerCapacity] = {};
    int count_ = 0;
    const char* error_ = "";
};

}  // namespace ondravel

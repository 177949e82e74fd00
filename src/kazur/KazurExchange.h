#pragma once
// One request-and-answer exchange with a KAZUR UPS, over whichever link the download uses, so that the
// record steps are written once for both links. The few places where the two links behave differently
// are asked of the exchange too.

#include <cstdint>

#include "link/NetworkPortParameter.h"

class Progress;

class KazurExchange {
  public:
    virtual ~KazurExchange() = default;

    // Sends `request` and waits for its answer of `expected` bytes (or the `alternative` short answer).
    // False when the exchange failed; ErrorText() then holds the text of the error box.
    virtual bool Exchange(const uint8_t* request, int length, int expected, int alternative) = 0;

    // Turns a received answer that cannot be used into a failed exchange (the link's reception error).
    void RejectAnswer() { error_ = receiveErrorText_; }

    // Ends the download as failed for a reason of the records rather than the link; `text` is the box.
    void FailWith(const char* text) { error_ = text; }

    // Block-protocol data: the bar starts anew with the next step number.
    virtual void RestartDataBar(Progress& progress, const char* text, int maximum) = 0;

    // Whether the nominal-data request is traced like the other configuration requests.
    virtual bool TracesNominalRequest() const = 0;

    const uint8_t* Answer() const { return answer_; }
    int Count() const { return count_; }
    const char* ErrorText() const { return error_; }

  protected:
    explicit KazurExchange(const char* receiveErrorText) : receiveErrorText_(receiveErrorText) {}

    // Cleared before every exchange: a short answer leaves zeros behind it, never an earlier answer.
    uint8_t answer_[NetworkBufferSize] = {};
    int count_ = 0;
    const char* error_ = "";

  private:
    const char* receiveErrorText_;
};

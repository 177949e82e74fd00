#pragma once
// A KAZUR exchange over the network link: send the request, gather the answer and hold it to the
// serial link's length and frame checks.

#include "kazur/KazurExchange.h"

class KazurNetworkExchange : public KazurExchange {
  public:
    explicit KazurNetworkExchange(NetworkPortParameter& link);

    bool Exchange(const uint8_t* request, int length, int expected, int alternative) override;
    // The bar restarts and steps at once with the new text, so each new step number starts at 1.
    void RestartDataBar(Progress& progress, const char* text, int maximum) override;
    bool TracesNominalRequest() const override { return true; }

  private:
    NetworkPortParameter& link_;
};

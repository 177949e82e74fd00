#pragma once
// A download's link through a network adapter: the Link over NetworkPortParameter. Requests go out as
// they are (a send that fails is traced, and shows as the answer that does not come); an answer is
// gathered from the adapter's receptions and held to the serial link's tests (NetworkExchange.h).

#include "link/NetworkPortParameter.h"
#include "link/PortLink.h"

namespace ondravel {

class NetworkLink : public PortLink<NetworkPortParameter> {
  public:
    // Traces and counts into the download's own trace and counter, stops at its request, and waits
    // for an answer up to `receiveLimitMs`.
    NetworkLink(const LinkWiring& wiring, int receiveLimitMs);

    LinkWay Way() const override { return LinkWay::Network; }
    bool Open() override;
    LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) override;
    LinkResult Send(const uint8_t* bytes, int length) override;
    void Finish() override;

  private:
    int receiveLimitMs_;
};

}  // namespace ondravel

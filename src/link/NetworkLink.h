#pragma once
// A download's link through a network adapter: the Link over NetworkPortParameter. Requests go out as
// they are (a send that fails is traced, and shows as the answer that does not come); an answer is
// gathered from the adapter's receptions and held to the serial link's tests (NetworkExchange.h).

#include "link/Link.h"
#include "link/NetworkPortParameter.h"

struct DownloadContext;

class NetworkLink : public Link {
  public:
    // Traces and counts into the download's own trace and counter, stops at its request, and waits
    // for an answer as long as the download says.
    explicit NetworkLink(DownloadContext& context);
    ~NetworkLink() override;
    NetworkLink(const NetworkLink&) = delete;
    NetworkLink& operator=(const NetworkLink&) = delete;

    // The adapter's address and port.
    NetworkPortParameter& Port() { return port_; }

    LinkKind Kind() const override { return LinkKind::Network; }
    bool Open() override;
    LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) override;
    LinkResult Send(const uint8_t* bytes, int length) override;
    void Finish() override;
    void Close() override;
    void TraceUnusableLength(int count, int expected) override;

  private:
    NetworkPortParameter port_;
    int receiveLimitMs_;
};

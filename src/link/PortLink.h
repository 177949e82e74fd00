#pragma once
// What every Link over one port class (SerialPortParameter, NetworkPortParameter) does alike: the port
// is made for the download it serves (its LinkWiring: its trace, its environment, its byte counter and
// its request to stop), Close closes it, and so does the end of the link's life; an answer a family cannot
// use is traced with the link's own line.

#include "link/Link.h"
#include "link/LinkWiring.h"

namespace ondravel {

template <class PortParameter>
class PortLink : public Link {
  public:
    ~PortLink() override { port_.Close(); }
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // The port, to be set from the user's choices before Open.
    PortParameter& Port() { return port_; }

    void Close() override { port_.Close(); }

    void TraceUnusableLength(int count, int expected) override {
        port_.Tracer->Format(unusableLengthFormat_, static_cast<unsigned>(count),
                             static_cast<unsigned>(expected));
    }

  protected:
    // `unusableLengthFormat`: the link's "... Error: Number of readed byte %u [%u]" line.
    PortLink(const LinkWiring& wiring, const char* unusableLengthFormat)
        : port_(*wiring.Tracer, *wiring.Environment), unusableLengthFormat_(unusableLengthFormat) {
        port_.ReceivedCounter = wiring.Received;
        port_.Cancel = wiring.Cancel;
    }

    PortParameter port_;

  private:
    const char* unusableLengthFormat_;
};

}  // namespace ondravel

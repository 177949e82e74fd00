#pragma once
// What every Link over one port class (SerialPortParameter, NetworkPortParameter) does alike: the port
// is made for the download it serves (its trace, its environment, its byte counter and its request to
// stop), Close closes it, and so does the end of the link's life; an answer a family cannot use is
// traced with the link's own line.

#include "app/DownloadContext.h"
#include "link/Link.h"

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
    PortLink(DownloadContext& context, const char* unusableLengthFormat)
        : port_(context.TraceSink(), context.Environment), unusableLengthFormat_(unusableLengthFormat) {
        port_.ReceivedCounter = &context.ReceivedBytes;
        port_.Cancel = context.Cancel;
    }

    PortParameter port_;

  private:
    const char* unusableLengthFormat_;
};

}  // namespace ondravel

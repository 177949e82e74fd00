#pragma once
// One link to a UPS, whichever way it is reached: a serial port (SerialLink) or a network adapter that
// tunnels the UPS's serial line (NetworkLink). The download procedures of both families are written
// once over this class; what differs between the two kinds of link is either done inside the link
// (the purge before each request on a serial port, the speed negotiation and the reset at the end) or
// asked of it as data (Way()).
//
// Error convention of the link layer: every operation that talks to the UPS returns a LinkResult, and
// every failure has left its trace lines in the link's own trace before it returns. Nothing throws.
// The byte-level classes below (SerialPortParameter, NetworkPortParameter) keep the conventions their
// headers state; only the Link classes speak to the layers above.

#include <cstdint>

#include "download/LinkTarget.h"
#include "link/AnswerCompletion.h"
#include "link/Frames.h"

namespace ondravel {

class DownloadUi;
class Trace;

// How a request and its answer went.
enum class LinkResult : uint8_t {
    Done,       // the request went out and, for an exchange, an answer that passed the link's tests came
    NotPurged,  // the queues could not be purged before the request (serial: the port is then closed)
    NotSent,    // the request did not go out whole
    NoAnswer,   // no answer, one of neither expected length, or one that failed its check
};

// One request and what its answer must look like.
struct LinkRequest {
    const uint8_t* bytes;
    int length;
    int expected;         // the full answer's length
    int alternative;      // the length of the short answer that is also taken
    CheckKind checkKind;  // how the answer is checked (Frames.h)
    // When an answer of the alternative length is whole without waiting for the line to fall quiet.
    ShortAnswerForm shortAnswer;
};

// The texts a family shows for each way an exchange can fail (its boxes; Done has none).
struct LinkFailureTexts {
    const char* notPurged;
    const char* notSent;
    const char* noAnswer;  // also an answer the family cannot use although the link took it

    const char* For(LinkResult result) const;
};

// The texts both families show for the serial link's history exchange ("Error in FreeBuffer serial
// port", ...) and for the network link, which has only "Error in Network connection": neither purges
// nor reports a failed send apart from the connection.
extern const LinkFailureTexts SerialExchangeTexts;
extern const LinkFailureTexts NetworkExchangeTexts;

// Room every answer buffer given to Exchange must have: a network reception may bring this many bytes.
constexpr int LinkAnswerCapacity = 2500;

class Link {
  public:
    virtual ~Link() = default;

    virtual LinkWay Way() const = 0;

    // Opens the link for a download (after its trace line of the port or the adapter). False when it
    // could not be opened: the link has traced why and holds nothing open.
    virtual bool Open() = 0;
    // Sends the request and reads its answer into answer[0..LinkAnswerCapacity). On Done, `*count` is
    // the answer's length (`expected`, or `alternative`); otherwise it is left as it was.
    virtual LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) = 0;
    // Sends a request that has no answer to wait for.
    virtual LinkResult Send(const uint8_t* bytes, int length) = 0;
    // Ends a download that went through: leaves the UPS as the download found it, then closes.
    virtual void Finish() = 0;
    // Closes whatever is open; closing a closed link does nothing.
    virtual void Close() = 0;

    // The line "<link> Error: Number of readed byte %u [%u]" in the link's own trace, for an answer a
    // family cannot use although the link took it.
    virtual void TraceUnusableLength(int count, int expected) = 0;
};

// Opens `link` for a download. When it cannot be opened: the box `failureText` (null: none, the caller
// says why another way) and false.
bool OpenLinkOrShow(Link& link, DownloadUi& ui, const char* failureText);

}  // namespace ondravel

#pragma once
// All a download's link takes of the download it serves: where its trace lines go, what it reaches the
// UPS through, where it counts the bytes it receives, and the request to stop. Whoever makes the link
// (the session's door, session/DownloadProcedures.h) hands these over; a link never sees the
// download's context, its records or its files.

namespace ondravel {

class ByteCount;
class CancelFlag;
class LinkEnvironment;
class Trace;

struct LinkWiring {
    Trace* Tracer;                 // never null
    LinkEnvironment* Environment;  // never null (LinkEnvironment.h)
    ByteCount* Received;           // never null
    const CancelFlag* Cancel;      // null: never asked to stop
};

}  // namespace ondravel

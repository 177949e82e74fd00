#pragma once

namespace ondravel {

// The download context of the whole-download fuzz targets is one static object (85 kB of record
// buffer: not on the stack), made afresh for each input.

class DownloadEnvironment;
struct DownloadContext;
class Trace;

// Ends `context` and makes it again in place as DownloadContext(trace, environment): its lists and
// texts are freed,
// every field is as new. Unlike an assignment from a new context, no second 85 kB object is made on the
// stack and copied over.
void RenewContext(DownloadContext& context, Trace& trace, DownloadEnvironment& environment);

}  // namespace ondravel

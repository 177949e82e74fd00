// The VORNE history step on arbitrary answers: each answer's byte 11 places it in a slot of the record
// buffer and the first one also says how many follow. Runs RunVorneHistory through its link seam into a
// scratch folder; the ".his" file always holds the 122 slots of 104 bytes.
//
// Input: answers (FuzzAnswers.h), each used as far as 103 bytes go (the rest of the block zero), handed
// to the history step through a link of its own.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Trace.h"
#include "download/DownloadContext.h"
#include "download/Progress.h"
#include "link/Link.h"
#include "link/SystemEnvironment.h"
#include "support/FuzzAnswers.h"
#include "support/FuzzUi.h"
#include "support/ScratchFolder.h"
#include "vorne/VorneHistory.h"
#include "vorne/VorneHistoryExchange.h"

using namespace ondravel;

namespace {

// Every answer passes as a whole block, as far as its bytes go.
class SourceLink : public Link {
  public:
    explicit SourceLink(AnswerSource& source) : source_(source) {}

    LinkWay Way() const override { return LinkWay::Network; }
    bool Open() override { return true; }
    LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) override {
        AnswerBytes bytes;
        if (!source_.Next(request.bytes, request.length, VorneAnswerSize, &bytes) || bytes.empty()) {
            return LinkResult::NoAnswer;
        }
        std::memset(answer, 0, VorneAnswerSize);
        std::memcpy(answer, bytes.data(), std::min(bytes.size(), static_cast<size_t>(VorneAnswerSize)));
        *count = VorneAnswerSize;
        return LinkResult::Done;
    }
    LinkResult Send(const uint8_t*, int) override { return LinkResult::Done; }
    void Finish() override {}
    void Close() override {}
    void TraceUnusableLength(int, int) override {}

  private:
    AnswerSource& source_;
};

long FileSize(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Trace trace(std::string(), false);        // the download's own, kept off
    static SystemEnvironment machine;                // the records go to real files
    static DownloadContext context(trace, machine);  // 85 kB of record buffer: not on the stack
    std::memset(context.RecordBuffer, 0, sizeof context.RecordBuffer);
    context.FilesWritten.clear();
    context.FilesNotWritten.clear();
    context.WriteFailure.clear();
    const std::string base = EmptyScratchFolder() + "/QTV_200101_10h20m30";

    FuzzAnswers answers(data, size);
    SourceLink link(answers);
    FuzzUi ui;
    bool done = false;
    {
        Progress progress(ui);
        VorneHistoryExchange exchange(link, ui, progress);
        done = RunVorneHistory(context, progress, exchange, base.c_str());
    }
    if (ui.openWindows != 0) {
        std::abort();
    }
    if (done && (!context.WriteFailure.empty() ||
                 FileSize((base + ".his").c_str()) != VorneHistorySlots * VorneStoredAnswerSize)) {
        std::abort();
    }
    if (!done && FileSize((base + ".his").c_str()) != -1) {
        std::abort();  // a failed history writes nothing
    }
    return 0;
}

#include "KazurHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ScratchFolder.h"
#include "app/Progress.h"
#include "app/Trace.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurRecords.h"
#include "link/Frames.h"
#include "link/Link.h"

namespace {

// Each answer comes from the source as the link would deliver it. Under the serial rules only an
// answer of the expected or the alternative length that passes its check gets through, as
// SerialPortParameter::ReadBuffer lets it; otherwise the answer is used as received, as over the
// network link. The link's kind picks the data bar and the nominal-data trace of that link too.
class SourceLink : public Link {
  public:
    SourceLink(AnswerSource& source, bool serialRules) : source_(source), serialRules_(serialRules) {}

    LinkKind Kind() const override { return serialRules_ ? LinkKind::Serial : LinkKind::Network; }
    bool Open() override { return true; }
    LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) override {
        AnswerBytes bytes;
        if (!source_.Next(request.bytes, request.length, request.expected, &bytes) || bytes.empty()) {
            return LinkResult::NoAnswer;
        }
        const int got = static_cast<int>(std::min(bytes.size(), static_cast<size_t>(LinkAnswerCapacity)));
        std::memcpy(answer, bytes.data(), static_cast<size_t>(got));
        if (serialRules_ && ((got != request.expected && got != request.alternative) ||
                             !CheckAnswer(answer, got, CheckKazur, ProcessTrace(), "Serial Error"))) {
            return LinkResult::NoAnswer;
        }
        *count = got;
        return LinkResult::Done;
    }
    LinkResult Send(const uint8_t*, int) override { return LinkResult::Done; }
    void Finish() override {}
    void Close() override {}
    void TraceUnusableLength(int, int) override {}

  private:
    AnswerSource& source_;
    bool serialRules_;
};

void CheckFilesStayedInside(const DownloadContext& context) {
    for (const std::string& path : context.FilesWritten) {
        if (!IsInsideScratchFolder(path)) {
            std::abort();
        }
    }
}

}  // namespace

void RunKazurRecords(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    const std::string& folder = EmptyScratchFolder();
    static Trace trace(std::string(), false);  // the download's own, kept off
    static DownloadContext context(trace);     // 85 kB of record buffer: not on the stack
    context = DownloadContext(trace);
    context.Choices.Event = (choices & KazurEventBit) != 0;
    context.Choices.Data = (choices & KazurDataBit) != 0;
    context.Choices.Config = (choices & KazurConfigBit) != 0;
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/(SN)_200101_10h20m30", folder.c_str());
    {
        Progress progress(ui);
        SourceLink link(source, (choices & KazurSerialRulesBit) != 0);
        KazurExchange exchange(link);
        KazurRecords records(context, progress, exchange);
        if (!records.Run(baseName) && std::strlen(exchange.ErrorText()) == 0) {
            std::abort();  // a failure always says which box to show
        }
    }
    if (ui.openWindows != 0) {
        std::abort();
    }
    CheckFilesStayedInside(context);
}

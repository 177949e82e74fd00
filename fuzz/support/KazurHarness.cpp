#include "KazurHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ScratchFolder.h"
#include "app/Progress.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurRecords.h"
#include "link/Frames.h"

namespace {

const char* const NoAnswerText = "Error in Network connection";
const char* const SerialReadText = "Error in ReadBuffer serial port";

// Each answer comes from the source as the link would deliver it. Under the serial rules only an
// answer of the expected or the alternative length that passes its check gets through, as
// SerialPortParameter::ReadBuffer lets it; otherwise the answer is used as received, as over the
// network link. The data bar and the nominal-data trace follow the chosen link too.
class SourceExchange : public KazurExchange {
  public:
    SourceExchange(AnswerSource& source, bool serialRules)
        : KazurExchange(serialRules ? SerialReadText : NoAnswerText),
          source_(source),
          serialRules_(serialRules) {}

    bool Exchange(const uint8_t* request, int length, int expected, int alternative) override {
        std::memset(answer_, 0, sizeof(answer_));
        count_ = 0;
        AnswerBytes answer;
        if (!source_.Next(request, length, expected, &answer) || answer.empty()) {
            error_ = serialRules_ ? SerialReadText : NoAnswerText;
            return false;
        }
        const int count = static_cast<int>(std::min(answer.size(), sizeof(answer_)));
        std::memcpy(answer_, answer.data(), static_cast<size_t>(count));
        if (serialRules_ &&
            ((count != expected && count != alternative) || !CheckAnswer(answer_, count, CheckKazur))) {
            error_ = SerialReadText;
            return false;
        }
        count_ = count;
        return true;
    }

    void RestartDataBar(Progress& progress, const char* text, int maximum) override {
        progress.Reset(text, maximum);
        if (!serialRules_) {
            progress.Step(text);
        }
    }

    bool TracesNominalRequest() const override { return !serialRules_; }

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
    static DownloadContext context;  // 85 kB of record buffer: not on the stack
    context = DownloadContext();
    context.Choices.Event = (choices & KazurEventBit) != 0;
    context.Choices.Data = (choices & KazurDataBit) != 0;
    context.Choices.Config = (choices & KazurConfigBit) != 0;
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/(SN)_200101_10h20m30", folder.c_str());
    {
        Progress progress(ui);
        SourceExchange exchange(source, (choices & KazurSerialRulesBit) != 0);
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

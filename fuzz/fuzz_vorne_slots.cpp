// The VORNE history step on arbitrary answers: each answer's byte 11 places it in a slot of the record
// buffer and the first one also says how many follow. Runs RunVorneHistory through its link seam into a
// scratch folder; the ".his" file always holds the 122 slots of 104 bytes.
//
// Input: answers (FuzzAnswers.h), each used as far as 103 bytes go (the rest of the block zero), as the
// network link uses a short answer.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/DownloadContext.h"
#include "app/Progress.h"
#include "support/FuzzAnswers.h"
#include "support/FuzzUi.h"
#include "support/ScratchFolder.h"
#include "vorne/VorneHistory.h"

namespace {

class SourceHistoryLink : public VorneHistoryLink {
  public:
    explicit SourceHistoryLink(AnswerSource& source) : source_(source) {}

    bool Exchange(uint8_t request, uint8_t* answer) override {
        AnswerBytes bytes;
        if (!source_.Next(&request, 1, VorneAnswerSize, &bytes) || bytes.empty()) {
            return false;
        }
        std::memset(answer, 0, VorneAnswerSize);
        std::memcpy(answer, bytes.data(), std::min(bytes.size(), static_cast<size_t>(VorneAnswerSize)));
        return true;
    }

  private:
    AnswerSource& source_;
};

long FileSize(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DownloadContext context;  // 85 kB of record buffer: not on the stack
    std::memset(context.RecordBuffer, 0, sizeof context.RecordBuffer);
    context.FilesWritten.clear();
    context.FilesNotWritten.clear();
    context.WriteFailure.clear();
    const std::string base = EmptyScratchFolder() + "/QTV_200101_10h20m30";

    FuzzAnswers answers(data, size);
    SourceHistoryLink link(answers);
    FuzzUi ui;
    bool done = false;
    {
        Progress progress(ui);
        done = RunVorneHistory(context, progress, link, base.c_str());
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

// The new memory protocol: each block asked for by its number, its answer checked by its sum. It
// never closes the link: after a failure the old protocol runs on the same open link.

#include <cstring>

#include "link/AnswerCompletion.h"
#include "link/Frames.h"
#include "link/Link.h"
#include "vorne/VorneLinkRules.h"
#include "vorne/VorneMemoryCommon.h"
#include "vorne/VorneMemoryDump.h"

namespace ondravel {

namespace {

MemoryDumpResult Fail(DownloadUi& ui, const char* text) {
    ShowMemoryError(ui, text);
    return MemoryDumpResult::Failed;
}

}  // namespace

MemoryDumpResult MemoryDumpNew(Link& link, DownloadContext& context, DownloadUi& ui, Progress& progress) {
    const VorneLinkRules& rules = VorneRulesFor(link.Way());
    uint8_t request[NewBlockRequestSize];
    uint8_t answer[LinkAnswerCapacity];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildMemoryBlockRequest(request, block);
        std::memset(answer, 0, sizeof(answer));
        // A UPS without the new protocol answers with the one byte of its refusal; the read need not
        // wait for the line to fall quiet after it. The sum is judged below.
        const LinkRequest exchange{
            request, NewBlockRequestSize, NewBlockAnswerSize,
            1,       CheckKind::None,     ShortAnswerForm::SingleByte(MemoryAcknowledge)};
        int count = 0;
        const LinkResult result = link.Exchange(exchange, answer, &count);
        if (result != LinkResult::Done) {
            return Fail(ui, rules.memoryNew.For(result));
        }
        if (const char* refusal = JudgeNewBlockAnswer(answer, count)) {
            return Fail(ui, refusal);
        }
        StoreMemoryBlock(context, progress, block, answer);
        PauseBetweenBlocks(context, rules);
    }
    return WriteMemoryDump(context) ? MemoryDumpResult::Written : MemoryDumpResult::NotWritten;
}

}  // namespace ondravel

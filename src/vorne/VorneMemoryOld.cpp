// The old memory protocol, a bracketed exchange: the opening request, 34 address reads, and the
// closing request, which is sent only once every block has been read and written to the file.

#include <cstring>

#include "download/Progress.h"
#include "link/Frames.h"
#include "link/Link.h"
#include "vorne/VorneLinkRules.h"
#include "vorne/VorneMemoryCommon.h"
#include "vorne/VorneMemoryDump.h"

namespace ondravel {

namespace {

void CloseAfterFailure(DownloadUi& ui, const char* text, Link& link, Progress& progress) {
    ShowMemoryError(ui, text);
    link.Close();
    progress.Release();
}

// The opening; null when the UPS acknowledged it, else the box text.
const char* OpenOldDump(Link& link, const VorneLinkRules& rules) {
    uint8_t answer[LinkAnswerCapacity] = {};
    int count = 0;
    const LinkRequest opening{OpeningRequest,    OpeningRequestSize, 1,
                              ShortAnswerLength, CheckKind::None,    ShortAnswerForm()};
    const LinkResult result = link.Exchange(opening, answer, &count);
    if (result != LinkResult::Done) {
        return rules.memoryOld.For(result);
    }
    // The first byte is the acknowledgement, and a 12-byte answer is none.
    if (count != 1) {
        return rules.memoryOld.noAnswer;
    }
    return answer[0] == MemoryAcknowledge ? nullptr : "UPS not respond";
}

}  // namespace

MemoryDumpResult MemoryDumpOld(Link& link, DownloadContext& context, DownloadUi& ui, Progress& progress) {
    const VorneLinkRules& rules = VorneRulesFor(link.Way());
    if (const char* failure = OpenOldDump(link, rules)) {
        CloseAfterFailure(ui, failure, link, progress);
        return MemoryDumpResult::Failed;
    }
    uint8_t request[OldRequestSize];
    uint8_t answer[LinkAnswerCapacity];
    for (int block = 0; block < MemoryBlocks; ++block) {
        BuildAddressReadRequest(request, MemoryAddressTable[block]);
        std::memset(answer, 0, sizeof(answer));
        const LinkRequest read{request,           OldRequestSize,  AddressReadAnswerSize,
                               ShortAnswerLength, CheckKind::None, ShortAnswerForm()};
        int count = 0;
        const LinkResult result = link.Exchange(read, answer, &count);
        if (result == LinkResult::NotPurged || result == LinkResult::NotSent) {
            CloseAfterFailure(ui, rules.memoryOld.For(result), link, progress);
            return MemoryDumpResult::Failed;
        }
        // A 12-byte answer would fill the block mostly from bytes that never came: a failed read.
        if (result != LinkResult::Done || count != AddressReadAnswerSize) {
            return MemoryDumpResult::Failed;
        }
        StoreMemoryBlock(context, progress, block, answer);
        PauseBetweenBlocks(context, rules);
    }
    // The closing request confirms blocks that are in the file; without them the download ends here.
    if (!WriteMemoryDump(context)) {
        return MemoryDumpResult::NotWritten;
    }
    const LinkResult closed = link.Send(ClosingRequest, OldRequestSize);
    if (closed != LinkResult::Done) {
        // The blocks are already in the file: the dump stands.
        CloseAfterFailure(ui, rules.memoryOld.For(closed), link, progress);
    }
    return MemoryDumpResult::Written;
}

}  // namespace ondravel

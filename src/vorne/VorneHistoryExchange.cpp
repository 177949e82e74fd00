#include "vorne/VorneHistoryExchange.h"

#include <cstring>

#include "download/DownloadUi.h"
#include "download/Progress.h"

namespace ondravel {

VorneHistoryExchange::VorneHistoryExchange(Link& link, DownloadUi& ui, Progress& progress)
    : link_(link), ui_(ui), progress_(progress), rules_(VorneRulesFor(link.Way())) {}

bool VorneHistoryExchange::Exchange(uint8_t request, uint8_t* answer) {
    // Cleared so that a check never reads bytes of an earlier answer.
    uint8_t received[LinkAnswerCapacity] = {};
    const LinkRequest exchange{&request,         1, VorneAnswerSize, ShortAnswerLength, CheckKind::VorneBlock,
                               ShortAnswerForm()};
    int count = 0;
    LinkResult result = link_.Exchange(exchange, received, &count);
    if (result == LinkResult::Done && count != VorneAnswerSize) {
        // A short answer carries no record, and its block sum cannot be verified.
        link_.TraceUnusableLength(count, VorneAnswerSize);
        result = LinkResult::NoAnswer;
    }
    if (result != LinkResult::Done) {
        if (rules_.releasesWindowBeforeHistoryBox) {
            progress_.Release();
        }
        ui_.ShowMessageBox(rules_.history.For(result), DownloadCaption, MessageIcon::Error);
        return false;
    }
    std::memcpy(answer, received, VorneAnswerSize);
    return true;
}

}  // namespace ondravel

/*
 * Derives two parts of a site's report from its download. NoteSiteFacts collects what the UPS told
 * of itself: for KAZUR from the context in memory, otherwise from the context's byte count and the
 * history file on disk, so result->Paths must be filled before the call. FailureReason picks one
 * word by precedence: unwritten files, then the outcome, then phrases in the messages. Those
 * phrases are matched as text, so a change of wording where the messages are made changes the
 * reason.
 */
#include "fleet/SiteFacts.h"

#include <algorithm>
#include <cstring>

#include "base/PathText.h"
#include "kazur/KazurIdentRecord.h"
#include "kazur/KazurRecords.h"
#include "link/LinkChoices.h"
#include "vorne/VorneFiles.h"
#include "vorne/VorneHistory.h"

namespace ondravel {

namespace {

// A text field up to its first zero byte, trailing blanks dropped, bytes outside printable ASCII shown
// as '?' (the report is UTF-8 and the UPS's bytes are not).
std::string IdentField(const uint8_t* record, IdentTextField field) {
    std::string text = IdentRecordText(record, field);
    // Trailing blanks go first, because the replacement below would turn a trailing tab into '?'.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E; },
        '?');
    return text;
}

bool EndsWith(const std::string& text, const char* end) {
    const size_t length = std::strlen(end);
    // The size test comes first so that the subtraction cannot wrap on a text shorter than `end`.
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

bool Mentions(const std::vector<std::string>& messages, const char* text) {
    return std::any_of(messages.begin(), messages.end(), [text](const std::string& message) {
        return message.find(text) != std::string::npos;
    });
}

}  // namespace

void NoteSiteFacts(UpsFamily family, const DownloadContext& context, FleetSiteResult* result) {
    if (family == UpsFamily::Kazur) {
        if (context.ModelCode == 0) {
            return;  // no identification answer
        }
        result->FamilyFound = "kazur";
        result->KazurKind = IsBlockProtocol(context.ModelCode) ? "block" : "memory";
        result->SerialNumber = IdentField(context.IdentRecord, SerialNumberField);
        result->Model = IdentField(context.IdentRecord, ModelField);
        result->Firmware = IdentField(context.IdentRecord, FirmwareField);
        return;
    }
    // Received bytes are enough to name the family, even when no history file gives a serial
    // number below.
    if (context.ReceivedBytes.Value() > 0) {
        result->FamilyFound = "vorne";
    }
    // The identification answer is the ".his" file's last slot; bytes 2..3 its number, low byte first.
    for (const std::string& path : result->Paths) {
        std::string his;
        if (!EndsWith(path, HistoryExtension) || !ReadWholeFile(path, &his)) {
            continue;
        }
        const size_t at = static_cast<size_t>(VorneIdentSlot) * VorneStoredAnswerSize;
        // A file that ends before the slot's fourth byte gives no number. Bytes 0x34 and 0x12 at
        // offsets 2 and 3 make 0x1234, reported as "4660".
        if (his.size() >= at + 4) {
            const unsigned number = static_cast<unsigned char>(his[at + 2]) |
                                    (static_cast<unsigned>(static_cast<unsigned char>(his[at + 3])) << 8);
            result->SerialNumber = std::to_string(number);
        }
    }
}

std::string FailureReason(DownloadOutcome outcome, const LinkTarget& link, const DownloadContext& context,
                          const std::vector<std::string>& messages) {
    // Tested before the outcome, so a file that could not be written is the reason whatever else
    // went wrong.
    if (!context.WriteFailure.empty() || !context.FilesNotWritten.empty()) {
        return FleetReason::FileError;
    }
    switch (outcome) {
        case DownloadOutcome::BadInput:
            return FleetReason::BadAddress;
        case DownloadOutcome::LinkNotOpened:
            return link.Way == LinkWay::Network ? FleetReason::Refused : FleetReason::PortError;
        // These two outcomes do not tell the cause, so the messages decide below.
        case DownloadOutcome::Completed:
        case DownloadOutcome::Failed:
            break;
    }
    // A request without its answer, or a connection that broke off; the rest is a broken answer.
    if (Mentions(messages, "not respond") || Mentions(messages, "Error in Network connection") ||
        Mentions(messages, "Error in ReadBuffer") || Mentions(messages, "Error in WriteBuffer") ||
        Mentions(messages, "Error in FreeBuffer")) {
        return FleetReason::NoAnswer;
    }
    // Reached only when no phrase above matched, so a missing answer takes precedence over a port
    // that did not open.
    if (Mentions(messages, CannotOpenSerialText)) {
        return FleetReason::PortError;
    }
    return FleetReason::BadAnswer;
}

}  // namespace ondravel

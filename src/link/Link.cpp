/*
 * Turns the outcome of a link operation into what the user sees: a failed open becomes an error
 * box, and a failed exchange is matched to one of the family's texts.
 */
#include "link/Link.h"

#include "download/DownloadUi.h"

namespace ondravel {

const LinkFailureTexts SerialExchangeTexts = {
    "Error in FreeBuffer serial port", "Error in WriteBuffer serial port", "Error in ReadBuffer serial port"};
const LinkFailureTexts NetworkExchangeTexts = {"Error in Network connection", "Error in Network connection",
                                               "Error in Network connection"};

const char* LinkFailureTexts::For(LinkResult result) const {
    switch (result) {
        case LinkResult::NotPurged:
            return notPurged;
        case LinkResult::NotSent:
            return notSent;
        // Done lands here as well as NoAnswer, for an answer the link took but the family cannot
        // use.
        default:
            return noAnswer;
    }
}

bool OpenLinkOrShow(Link& link, DownloadUi& ui, const char* failureText) {
    if (link.Open()) {
        return true;
    }
    if (failureText != nullptr) {
        ui.ShowMessageBox(failureText, DownloadCaption, MessageIcon::Error);
    }
    return false;
}

}  // namespace ondravel

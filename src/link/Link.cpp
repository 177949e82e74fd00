#include "link/Link.h"

#include "app/DownloadUi.h"

const char* LinkFailureTexts::For(LinkResult result) const {
    switch (result) {
        case LinkResult::NotPurged:
            return notPurged;
        case LinkResult::NotSent:
            return notSent;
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

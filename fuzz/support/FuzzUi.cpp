#include "FuzzUi.h"

#include <cstdlib>
#include <cstring>

namespace ondravel {

namespace {

// Every text a download shows is a C text of bounded length; an unterminated one would run on here.
void CheckText(const char* text) {
    if (text == nullptr || std::strlen(text) > 4096) {
        std::abort();
    }
}

}  // namespace

void FuzzUi::ShowMessageBox(const char* text, const char* caption, MessageIcon) {
    CheckText(text);
    CheckText(caption);
    boxes.emplace_back(text);
}

bool FuzzUi::AskYesNo(const char* text, const char* caption) {
    CheckText(text);
    CheckText(caption);
    return false;
}

bool FuzzUi::ShowProgress(ProgressChange change, const ProgressState& state) {
    CheckText(state.caption);
    CheckText(state.text);
    if (change == ProgressChange::Opened) {
        // The one progress window: a second open without a release would leave a window behind.
        if (openWindows != 0) {
            std::abort();
        }
        ++openWindows;
        return true;
    }
    CheckOneWindow();
    if (change == ProgressChange::Released) {
        --openWindows;
    }
    return true;
}

void FuzzUi::CheckOneWindow() const {
    if (openWindows != 1) {
        std::abort();
    }
}

}  // namespace ondravel

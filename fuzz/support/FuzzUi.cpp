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

bool FuzzUi::ProgressOpen(const char* caption, int) {
    CheckText(caption);
    // The one progress window: a second open without a release would leave a window behind.
    if (openWindows != 0) {
        std::abort();
    }
    ++openWindows;
    return true;
}

void FuzzUi::ProgressStep(const char* text) {
    CheckText(text);
    CheckOneWindow();
}

void FuzzUi::ProgressReset(const char* text, int) {
    CheckText(text);
    CheckOneWindow();
}

void FuzzUi::ProgressRelease() {
    CheckOneWindow();
    --openWindows;
}

void FuzzUi::CheckOneWindow() const {
    if (openWindows != 1) {
        std::abort();
    }
}

}  // namespace ondravel

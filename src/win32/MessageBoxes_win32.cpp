#include <windows.h>

#include "base/TextUtf16_win32.h"
#include "win32/MessageBoxes.h"

namespace ondravel {

namespace {

UINT IconStyle(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::Question:
            return MB_ICONQUESTION;
        case MessageIcon::Error:
            break;
    }
    // Reached for Error and for a value outside the enumeration.
    return MB_ICONERROR;
}

int Box(const std::string& text, const std::string& caption, UINT style) {
    return MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(),
                       style | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
    Box(text, caption, MB_OK | IconStyle(icon));
}

bool AskYesNoBox(const std::string& text, const std::string& caption) {
    return Box(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace ondravel

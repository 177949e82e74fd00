#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>

#include "base/ApplicationTitle.h"
#include "program/WindowSession.h"
#include "win32/MessageBoxes.h"
#include "win32/TFormDownload.h"
#include "win32/WindowStartup.h"

namespace ondravel {

namespace {

class Win32FrontEnd : public WindowFrontEnd {
  public:
    void ShowBox(const std::string& text, const char* caption, MessageIcon icon) override {
        ShowMessageBox(text, caption, icon);
    }

    void Prepare() override {
        INITCOMMONCONTROLSEX controls = {};
        controls.dwSize = sizeof controls;
        // A window class from comctl32 must be registered before a dialog template naming it can
        // be created.
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
        InitCommonControlsEx(&controls);
    }

    void RunDialog() override {
        // A false result ends here in an error box; RunDialog returns nothing, so the session
        // never learns of it.
        if (!RunDownloadDialog()) {
            ShowMessageBox("", ApplicationTitle, MessageIcon::Error);
        }
    }
};

}  // namespace

int RunWindowProgram(bool debugArgument) {
    Win32FrontEnd frontEnd;
    return RunWindowSession(debugArgument, frontEnd);
}

}  // namespace ondravel

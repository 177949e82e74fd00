#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "base/TextUtf16_win32.h"
#include "win32/FileOpenDialog.h"

namespace ondravel {

bool AskFileName(WindowHandle owner, const std::string& title, const std::string& folder,
                 const std::string& fileName, std::string* chosen) {
    // Room for a long path; the name put in first must fit it.
    std::vector<wchar_t> path(32768, L'\0');
    const std::wstring initialName = Wide(fileName);
    if (initialName.size() < path.size()) {
        std::copy(initialName.begin(), initialName.end(), path.begin());
    }
    const std::wstring wideTitle = Wide(title);
    const std::wstring wideFolder = Wide(folder);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = wideFolder.empty() ? nullptr : wideFolder.c_str();
    dialog.lpstrTitle = wideTitle.c_str();
    // An existing file or a new name; the folder of the program's start stays the current one.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) {
        return false;
    }
    *chosen = Utf8(path.data());
    return true;
}

}  // namespace ondravel

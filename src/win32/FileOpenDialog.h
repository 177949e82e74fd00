#pragma once
// The system's file-open dialog, for the output base name: the user may pick an existing file or type a
// new name.

#include <string>

#include "win32/WindowLook.h"

namespace ondravel {

// Shows the dialog owned by `owner`, with `title`, starting in `folder` with `fileName` filled in and no
// file-type filter. True with the full path in `chosen` when the user confirmed.
bool AskFileName(WindowHandle owner, const std::string& title, const std::string& folder,
                 const std::string& fileName, std::string* chosen);

}  // namespace ondravel

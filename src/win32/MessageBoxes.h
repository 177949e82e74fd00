#pragma once
// The program's message boxes: no owner window, as every box of the program; task-modal, so that the
// program's windows take no input while one is up (a box without an owner would otherwise leave them
// live, and a second Ok could be pressed under it).

#include <string>

#include "download/DownloadUi.h"

namespace ondravel {

// A box with an OK button and `icon`, waited for.
void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon);

// Yes and No buttons with the question icon; true for Yes.
bool AskYesNoBox(const std::string& text, const std::string& caption);

}  // namespace ondravel

#pragma once
// Start-up of the window program, after the application object exists: the single-instance guard,
// the folders, the trace mode, the main dialog and its event loop, and the clean-up.

#include <functional>
#include <memory>

#include "gui/TFormDownload.h"

namespace ondravel {

using MainDialogFactory = std::function<std::unique_ptr<TFormDownload>()>;

// Runs the program and returns its exit code: 3 when another copy runs (after the "already run" box,
// touching nothing else), else 0, also when an exception escaped the dialog's creation or its event
// loop (it is shown once first). `debugArgument`: the first command-line argument was "-debug".
int RunWindowProgram(bool debugArgument, const MainDialogFactory& makeDialog);

// The product's dialog.
std::unique_ptr<TFormDownload> MakeMainDialog();

}  // namespace ondravel

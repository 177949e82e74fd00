#pragma once

namespace ondravel {

// The main window, a view over the portable download form: its controls are built from the form's
// design, the user's input is copied into the form's state and handed to the form's handlers, and the
// state is rendered after each. Ok runs the chosen procedure on a worker thread, the dialog locked;
// when it ends the dialog closes (or stays open after a refused input). Closing stores the settings.
// Error convention of the Win32 window program: a window that cannot be made is a false result (as
// RunDownloadDialog's); every error the user sees is a message box (MessageBoxes.h), the download's
// through its WindowDownloadUi; an exception that ends the download on its thread is shown in a box and
// the dialog stays open (DownloadWorker.h, DecideAfterDownload). Nothing of its own is thrown.

// Creates the dialog, runs the message loop until it has closed. False when it could not be made.
bool RunDownloadDialog();

}  // namespace ondravel

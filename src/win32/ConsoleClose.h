#pragma once
// A debug run's console belongs to the program: closing it (or Ctrl+C, Ctrl+Break in it) would end the
// process at once, losing the settings the dialog stores when it closes. Instead the dialog is asked to
// close the ordinary way, and the system's handler waits until it has.

#include "win32/WindowLook.h"

namespace ondravel {

// From now on a close of the console posts WM_CLOSE to `dialog` and waits (up to the few seconds the
// system grants) until DialogClosed has been called.
void CloseDialogWithConsole(WindowHandle dialog);

// The dialog has closed and stored its settings: a waiting console close may end the process.
void DialogClosed();

// The dialog has stored its settings but stays, as while a download runs: a waiting console close may
// end the process, which it does within seconds whatever the dialog does.
void SettingsStored();

}  // namespace ondravel

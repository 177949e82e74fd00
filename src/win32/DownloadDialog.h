#pragma once
// The main window, a view over the portable download form: its controls are built from the form's
// design, the user's input is copied into the form's state and handed to the form's handlers, and the
// state is rendered after each. Ok runs the chosen procedure on a worker thread, the dialog locked;
// when it ends the dialog closes (or stays open after a refused input). Closing stores the settings.

// Creates the dialog, runs the message loop until it has closed. False when it could not be made.
bool RunDownloadDialog();

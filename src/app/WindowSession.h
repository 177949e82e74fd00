#pragma once
// The start and end that every window program shares, whatever draws its windows: the single-instance
// guard and its box, the folders, the trace mode with the debug console and the trace's first and last
// lines; in between, the front end runs its download dialog until it has closed.

#include <exception>
#include <string>

#include "app/DownloadUi.h"

// What a window front end does inside the session.
class WindowFrontEnd {
  public:
    virtual ~WindowFrontEnd() = default;

    // A message box without an owner window and an OK button.
    virtual void ShowBox(const std::string& text, const char* caption, MessageIcon icon) = 0;

    // After the console and before the dialog: what the window system needs first.
    virtual void Prepare() {}

    // Creates the download dialog and runs the message loop until it has closed. An exception that
    // leaves it is shown once in a box with its message.
    virtual void RunDialog() = 0;
};

// Runs the program and returns its exit code: ExitAlreadyRunning when another copy runs (after the
// "already run" box, touching nothing else), else 0, also when an exception escaped the dialog. A data
// folder that is refused (ReadDataFolderState) is told in a box before the dialog opens.
// `debugArgument`: the first command-line argument was "-debug".
int RunWindowSession(bool debugArgument, WindowFrontEnd& frontEnd);

// The message of an exception: its what() text, or empty for one of no known kind.
std::string EscapedExceptionText(const std::exception_ptr& escaped);

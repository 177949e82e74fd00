#pragma once
// The program session of a window program, whatever draws its windows: the start and end every
// program shares (ProgramSession.h) with a debug run's own console and the data folder's box once the
// window system is ready; in between, the front end runs its download dialog until it has closed.

#include <exception>
#include <string>

#include "program/ProgramSession.h"

namespace ondravel {

// What a window front end does inside the session.
class WindowFrontEnd : public ProgramFrontEnd {
  public:
    // Creates the download dialog and runs the message loop until it has closed. An exception that
    // leaves it is shown once in a box with its message.
    virtual void RunDialog() = 0;

    // The dialog, then 0, also when an exception escaped it.
    int Run() override;
};

// Runs the program and returns its exit code: ExitAlreadyRunning when another copy runs (after the
// "already run" box, touching nothing else), else 0. A data folder that is refused
// (ReadDataFolderState) is told in a box before the dialog opens.
// `debugArgument`: the first command-line argument was "-debug".
int RunWindowSession(bool debugArgument, WindowFrontEnd& frontEnd);

// The message of an exception: its what() text, or empty for one of no known kind.
std::string EscapedExceptionText(const std::exception_ptr& escaped);

}  // namespace ondravel

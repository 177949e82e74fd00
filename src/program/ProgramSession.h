#pragma once
// The start and end that every program shares (the window programs, the single command-line download,
// the fleet run), whatever it shows its messages with: the single-instance guard and its message, the
// program and data folders, the refused data folder's message, the "-debug" trace mode with the
// trace's first and last lines; in between, the program's own work.
// Errors: the exit code is the result; messages go through the front end; nothing is thrown here (an
// exception of the front end's work passes through, the guard released on the way).

#include <string>

#include "download/DownloadUi.h"

namespace ondravel {

// What a program does inside the session.
class ProgramFrontEnd {
  public:
    virtual ~ProgramFrontEnd() = default;

    // A message of the start: a box without an owner window (window programs) or a line on standard
    // error (command line).
    virtual void ShowBox(const std::string& text, const char* caption, MessageIcon icon) = 0;

    // Once the trace has started, before the data folder's message of a window program: what its window
    // system needs first.
    virtual void Prepare() {}

    // The program's work, the guard held; returns the exit code.
    virtual int Run() = 0;
};

// Where a refused data folder (ReadDataFolderState) is told.
enum class DataFolderNotice {
    None,          // not at all: a fleet run writes into its own folders
    BeforeTrace,   // first, before the trace begins (the command line: its trace shares standard error)
    AfterPrepare,  // once the window system is ready to show a box
};

// How the programs differ in their start.
struct ProgramStartup {
    bool Trace = true;          // "-debug" sets the trace mode; the trace's first and last lines are written
    bool DebugConsole = false;  // a console of its own for a debug run's trace (window programs)
    bool TraceOnStandardError = false;  // the trace's console text on standard error (command line)
    DataFolderNotice Notice = DataFolderNotice::BeforeTrace;
    // The guard shared with other such runs (the command line's single download, which holds its
    // port's guard besides); otherwise held alone (SingleInstance.h).
    bool SharedGuard = false;
};

// Runs the program and returns its exit code: ExitAlreadyRunning when another copy runs (after the
// "already run" message, touching nothing else), else Run's. `debugArgument`: the command line asks
// for the trace ("-debug" as the first argument; the command-line program takes more ways).
int RunProgramSession(const ProgramStartup& startup, bool debugArgument, ProgramFrontEnd& frontEnd);

}  // namespace ondravel

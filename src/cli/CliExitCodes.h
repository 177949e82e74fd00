#pragma once
// Exit codes of the command-line program; scripts rely on them.
//
// Error convention of the command-line program: how it ends is one of these codes; what went wrong is a
// line on standard error ("ondravel-cli: ...", a box's text written by TerminalUi); its functions return
// such a code, or false with a reason text. An exception that escapes the single download is caught in
// main ("Unexpected error: ...", exit 1); nothing of its own is thrown.

#include "program/SingleInstance.h"

namespace ondravel {

// 0: the download ended as it should (with "All records donwloaded!" where the procedure shows it) and
// every file it set out to write was written; boxes shown on the way, such as those of a VORNE memory
// dump that fell back on the old protocol, do not count against it.
constexpr int ExitDownloaded = 0;
constexpr int ExitDownloadFailed = 1;  // ended with an error box or "Errors in records donwloaded!", a
                                       // file could not be written, or no link
constexpr int ExitUsage = 2;           // bad arguments (options that clash among them), or input refused
                                       // before anything was sent
// 3: another download uses the port or adapter, or a copy that runs alone (a window program, a fleet
// run) holds the program's guard
constexpr int ExitAnotherCopy = ExitAlreadyRunning;
constexpr int ExitNotReplaced = 4;  // an existing output file was not to be replaced

}  // namespace ondravel

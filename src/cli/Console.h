#pragma once
// The terminal or console the command line talks to (Console_<platform>.cpp).

#include <cstdio>

namespace ondravel {

// Prepares the process for a terminal session: on POSIX a reader of our output or an adapter that goes
// away must end a write with an error, not the program (SIGPIPE ignored).
void PrepareConsole();

// True when `stream` is an interactive terminal or console, not a file or a pipe.
bool IsInteractive(std::FILE* stream);

// Width of the terminal behind `stream` in columns; 80 when it cannot be told.
int ConsoleColumns(std::FILE* stream);

// Height of the terminal's window behind `stream` in rows; 24 when it cannot be told.
int ConsoleRows(std::FILE* stream);

// Turns on the terminal's cursor-movement sequences for `stream` (always there on POSIX; Windows
// consoles from Windows 10 on). False when the console cannot move its cursor by them: on Windows a
// console that takes the mode but does not act on the sequences (it would print them) is found by a
// probe that must leave the cursor where it was.
bool EnableCursorSequences(std::FILE* stream);

}  // namespace ondravel

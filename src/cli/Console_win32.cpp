// The console on Windows. A stream is interactive when its handle is a console's: a redirection to a
// file, a pipe or NUL (which is a character device too, so _isatty would say yes) is not.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/Console.h"

namespace {

constexpr int DefaultColumns = 80;

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

// Windows has no signal for a reader that went away (the write simply fails). Standard output carries
// the trace, whose texts reach the console as they are: no carriage return is added before a line feed.
void PrepareConsole() {
    _setmode(_fileno(stdout), _O_BINARY);
}

bool IsInteractive(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

int ConsoleColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(HandleOf(stream), &info) && info.srWindow.Right > info.srWindow.Left) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return DefaultColumns;
}

bool EnableCursorSequences(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// The console on Windows. A stream is interactive when its handle is a console's: a redirection to a
// file, a pipe or NUL (which is a character device too, so _isatty would say yes) is not.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "cli/Console.h"

namespace ondravel {

namespace {

constexpr int DefaultColumns = 80;
constexpr int DefaultRows = 24;

// The console's output code page when the program started; given back at its end.
UINT FormerOutputCodePage = 0;

void GiveBackOutputCodePage() {
    if (FormerOutputCodePage != 0) {
        SetConsoleOutputCP(FormerOutputCodePage);
    }
}

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

// Windows has no signal for a reader that went away (the write simply fails). Standard output carries
// the trace, whose texts reach the console as they are: no carriage return is added before a line feed.
// Every text is UTF-8, names included: the console is asked to show UTF-8 while the program runs (a
// redirection to a file gets the bytes as they are), and its own code page is given back at the end,
// since the console outlives the program.
void PrepareConsole() {
    _setmode(_fileno(stdout), _O_BINARY);
    const UINT former = GetConsoleOutputCP();
    if (former != 0 && former != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        FormerOutputCodePage = former;
        std::atexit(GiveBackOutputCodePage);
    }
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

int ConsoleRows(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(HandleOf(stream), &info) && info.srWindow.Bottom > info.srWindow.Top) {
        return info.srWindow.Bottom - info.srWindow.Top + 1;
    }
    return DefaultRows;
}

bool EnableCursorSequences(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
        SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        return false;
    }
    // A console that acts on the sequences leaves the cursor in place for "reset attributes"; one that
    // does not prints "[0m" (its escape lost), which is then wiped.
    CONSOLE_SCREEN_BUFFER_INFO before{};
    CONSOLE_SCREEN_BUFFER_INFO after{};
    std::fflush(stream);
    if (!GetConsoleScreenBufferInfo(handle, &before)) {
        return false;
    }
    std::fputs("\x1b[0m", stream);
    std::fflush(stream);
    if (!GetConsoleScreenBufferInfo(handle, &after)) {
        return false;
    }
    if (after.dwCursorPosition.X == before.dwCursorPosition.X &&
        after.dwCursorPosition.Y == before.dwCursorPosition.Y) {
        return true;
    }
    SetConsoleCursorPosition(handle, before.dwCursorPosition);
    std::fputs("    ", stream);
    std::fflush(stream);
    SetConsoleCursorPosition(handle, before.dwCursorPosition);
    return false;
}

}  // namespace ondravel

/*
 * Tells whether a stream is a terminal and how big its window is, asking the system afresh on each
 * call so that a resize is seen.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "cli/Console.h"

namespace ondravel {

namespace {

constexpr int DefaultColumns = 80;
constexpr int DefaultRows = 24;

}  // namespace

void PrepareConsole() {
    std::signal(SIGPIPE, SIG_IGN);
}

bool IsInteractive(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

int ConsoleColumns(std::FILE* stream) {
    winsize size{};
    // The call can succeed and still report 0 columns, so that case takes the default too.
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return DefaultColumns;
}

int ConsoleRows(std::FILE* stream) {
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_row > 0) {
        return size.ws_row;
    }
    return DefaultRows;
}

bool EnableCursorSequences(std::FILE* stream) {
    return IsInteractive(stream);
}

}  // namespace ondravel

/*
 * Redirects the process-wide trace state and standard output for one capture, and builds the text
 * that tests compare with it. The constructor saves the globals and descriptor 1 before replacing
 * them, and Stop puts them back in the reverse direction. Because these belong to the whole
 * process, captures must not overlap on several threads.
 */
#include "TraceCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/AppGlobals.h"
#include "base/Folders.h"
#include "base/Trace.h"

namespace ondravel {

namespace {

// The capture takes the bytes as they are written, as a console does: no line-end translation.
#ifdef _WIN32
constexpr int CaptureFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
#else
constexpr int CaptureFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
#endif

}  // namespace

TraceCapture::TraceCapture() : savedCommon_(CommonDataFolder), savedDebug_(DebugMode) {
    // Bytes left in the dump collection by earlier code must not leak into this capture.
    DebugMode = false;
    TraceByte(0, TraceEnd);
    CommonDataFolder = common_.Path();
    filePath_ = DataFolder() + "debugdown.log";
    // Text still buffered in stdout belongs to the old destination, so it is flushed before
    // descriptor 1 changes.
    std::fflush(stdout);
    savedStdout_ = dup(STDOUT_FILENO);
    const int fd = open(scratch_.File("console").c_str(), CaptureFlags, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    DebugMode = true;
}

TraceCapture::~TraceCapture() {
    Stop();
}

void TraceCapture::Stop() {
    // A negative descriptor marks a capture already ended, which makes the destructor harmless
    // after an explicit Stop().
    if (savedStdout_ < 0) {
        return;
    }
    DebugMode = false;
    TraceByte(0, TraceEnd);
    std::fflush(stdout);
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    savedStdout_ = -1;
    DebugMode = savedDebug_;
    CommonDataFolder = savedCommon_;
}

std::string TraceCapture::Console() const {
    std::fflush(stdout);
    return ReadFile(scratch_.File("console"));
}

std::string TraceCapture::File() const {
    return ReadFile(FilePath());
}

std::string ShowLineEnds(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "<CR>";
        } else if (c == '\n') {
            out += "<LF>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string DumpLines(const std::vector<uint8_t>& bytes, const char* arrow, bool continued) {
    std::string out;
    size_t inLine = 0;
    for (uint8_t b : bytes) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%s%2.2X", arrow, b);
        out += entry;
        // The count restarts after a full line, so 17 bytes with `continued` false give 17
        // entries, "\n\r", and then a second "\n\r" from the end line.
        if (++inLine == 17) {
            out += "\n\r";
            inLine = 0;
        }
    }
    return out + (continued ? " ...\n\r" : "\n\r");
}

}  // namespace ondravel

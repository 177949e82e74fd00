#include "base/Trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "base/AppGlobals.h"
#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/Format.h"
#include "base/LocalTime.h"

namespace ondravel {

namespace {

constexpr const char* TraceFileName = "debugdown.log";

// The file is a text file in the Windows sense: every line feed is stored as CR LF.
std::string ToFileText(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            out += '\r';
        }
        out += *p;
    }
    return out;
}

}  // namespace

Trace::Trace() : process_(true), on_(true), console_(true) {}

Trace::Trace(std::string path, bool on) : process_(false), on_(on), path_(std::move(path)), console_(false) {}

bool Trace::On() const {
    return process_ ? DebugMode : on_;
}

// The data folder is shared by every user: the append never follows a link planted under the name, and
// a folder that cannot be made, or cannot be trusted, gets nothing.
void Trace::Append(const char* text) {
    const std::string data = ToFileText(text);
    if (process_) {
        if (!EnsureDataFolder()) {
            return;
        }
        AppendToFile(DataFolder() + TraceFileName, data.data(), data.size());  // trace failures are silent
        return;
    }
    // A trace of its own lies in the user's folder: created as fopen would (the umask applies), and a
    // link planted under its name is not followed either.
    if (std::FILE* file = OpenForAppend(path_)) {
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
}

void Trace::FlushDumpLine(bool continued) {
    if (!On()) {
        count_ = 0;  // the line would only be thrown away
        return;
    }
    char line[120];
    int used = 0;
    for (int i = 0; i < count_; ++i) {
        const char* format = entries_[i].code == TraceReceived ? "<-%2.2X" : "->%2.2X";
        used += std::snprintf(line + used, sizeof line - used, format, entries_[i].value);
    }
    std::snprintf(line + used, sizeof line - used, "%s\n\r", continued ? " ..." : "");
    count_ = 0;
    Text(line);
}

void Trace::Text(const char* text) {
    if (!On() || text == nullptr) {
        return;
    }
    if (process_ && console_) {
        std::FILE* console = consoleStream_ != nullptr ? consoleStream_ : stdout;
        std::fwrite(text, 1, std::strlen(text), console);
        std::fflush(console);
    }
    Append(text);
}

void Trace::Byte(uint8_t value, uint8_t code) {
    if (code == TraceReceived || code == TraceSent) {
        entries_[count_++] = DumpEntry{value, code};
        if (count_ == DumpLineEntries) {
            FlushDumpLine(false);
        }
        return;
    }
    FlushDumpLine(code == TraceEndContinued);
}

void Trace::Header(const char* text) {
    Byte(0, TraceEnd);
    if (!On()) {
        return;
    }
    const std::tm local = LocalNow();
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "%02d\\%02d", local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    const std::string header =
        std::string(" ") + date + " " + time + "  " + (text != nullptr ? text : "") + "  \n";
    Text(header.c_str());
}

void Trace::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatList(format, args);
    va_end(args);
}

void Trace::FormatList(const char* format, va_list args) {
    if (!On()) {
        return;
    }
    const std::string text = ondravel::FormatList(format, args);
    Text(text.c_str());
}

Trace& ProcessTrace() {
    static Trace trace;
    return trace;
}

void SetTraceConsole(bool open) {
    ProcessTrace().SetConsole(open);
}

void SetTraceConsoleStream(std::FILE* stream) {
    ProcessTrace().SetConsoleStream(stream);
}

void TraceText(const char* text) {
    ProcessTrace().Text(text);
}

void TraceByte(uint8_t value, uint8_t code) {
    ProcessTrace().Byte(value, code);
}

void TraceHeader(const char* text) {
    ProcessTrace().Header(text);
}

void TraceFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ProcessTrace().FormatList(format, args);
    va_end(args);
}

}  // namespace ondravel

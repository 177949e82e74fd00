#include "app/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/AppGlobals.h"
#include "app/FileSystem.h"
#include "app/Folders.h"
#include "app/Format.h"
#include "app/LocalTime.h"

namespace {

constexpr const char* TraceFileName = "debugdown.log";
constexpr int DumpLineEntries = 17;

struct DumpEntry {
    uint8_t value;
    uint8_t code;
};

// Bytes collected for the dump line being built; kept between calls until a full line or a flush.
DumpEntry dumpEntries[DumpLineEntries];
int dumpCount = 0;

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

// The data folder is shared by every user: the append never follows a link planted under the name, and
// a folder that cannot be made, or cannot be trusted, gets nothing.
void AppendToTraceFile(const char* text) {
    if (!EnsureDataFolder()) {
        return;
    }
    const std::string data = ToFileText(text);
    AppendToFile(DataFolder() + TraceFileName, data.data(), data.size());  // trace failures are silent
}

void FlushDumpLine(bool continued) {
    if (!DebugMode) {
        dumpCount = 0;  // the line would only be thrown away
        return;
    }
    char line[120];
    int used = 0;
    for (int i = 0; i < dumpCount; ++i) {
        const char* format = dumpEntries[i].code == TraceReceived ? "<-%2.2X" : "->%2.2X";
        used += std::snprintf(line + used, sizeof line - used, format, dumpEntries[i].value);
    }
    std::snprintf(line + used, sizeof line - used, "%s\n\r", continued ? " ..." : "");
    dumpCount = 0;
    TraceText(line);
}

bool traceConsoleOpen = true;

}  // namespace

void SetTraceConsole(bool open) {
    traceConsoleOpen = open;
}

void TraceText(const char* text) {
    if (!DebugMode || text == nullptr) {
        return;
    }
    if (traceConsoleOpen) {
        std::fwrite(text, 1, std::strlen(text), stdout);
        std::fflush(stdout);
    }
    AppendToTraceFile(text);
}

void TraceByte(uint8_t value, uint8_t code) {
    if (code == TraceReceived || code == TraceSent) {
        dumpEntries[dumpCount++] = DumpEntry{value, code};
        if (dumpCount == DumpLineEntries) {
            FlushDumpLine(false);
        }
        return;
    }
    FlushDumpLine(code == TraceEndContinued);
}

void TraceHeader(const char* text) {
    TraceByte(0, TraceEnd);
    if (!DebugMode) {
        return;
    }
    const std::tm local = LocalNow();
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "%02d\\%02d", local.tm_mon + 1, local.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    const std::string header =
        std::string(" ") + date + " " + time + "  " + (text != nullptr ? text : "") + "  \n";
    TraceText(header.c_str());
}

void TraceFormat(const char* format, ...) {
    if (!DebugMode) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = FormatList(format, args);
    va_end(args);
    TraceText(text.c_str());
}

#pragma once
// The diagnostic trace: text, byte dumps and timestamped headers. The program's own trace (ProcessTrace)
// goes to the console (standard output, or standard error for the command line, whose standard output
// lists the files written) and to "debugdown.log" in the data folder, and does nothing unless DebugMode
// is set. A download may instead be given a Trace of its own that writes one file (a fleet site's folder):
// each Trace keeps its own dump collection, so downloads on different threads never share one.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ondravel {

// Direction codes of TraceByte.
constexpr uint8_t TraceReceived = 0;
constexpr uint8_t TraceSent = 1;
constexpr uint8_t TraceEnd = 2;
constexpr uint8_t TraceEndContinued = 3;

class Trace {
  public:
    // The program's own trace: console and the data folder's file, on while DebugMode is.
    Trace();
    // A trace into the file `path` only (no console); `on` false makes it discard everything.
    Trace(std::string path, bool on);
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void Text(const char* text);
    void Byte(uint8_t value, uint8_t code);
    void Header(const char* text);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatList(const char* format, va_list args);

    // Whether the console receives trace text, and which stream it is (standard output unless told);
    // the program's own trace only.
    void SetConsole(bool open) { console_ = open; }
    void SetConsoleStream(std::FILE* stream) { consoleStream_ = stream; }

  private:
    static constexpr int DumpLineEntries = 17;
    struct DumpEntry {
        uint8_t value;
        uint8_t code;
    };

    bool On() const;
    void FlushDumpLine(bool continued);
    void Append(const char* text);

    const bool process_;  // the program's own trace
    const bool on_;       // a file trace's switch
    const std::string path_;
    bool console_;
    std::FILE* consoleStream_ = nullptr;  // null: standard output
    // Bytes collected for the dump line being built; kept between calls until a full line or a flush.
    DumpEntry entries_[DumpLineEntries] = {};
    int count_ = 0;
};

// The program's own trace, which start-up and the single download write to.
Trace& ProcessTrace();

// The program's own trace, by the names start-up uses.
void TraceText(const char* text);

// Whether the console (standard output) receives trace text. Start-up turns it off for the one line
// written before the console is "allocated", so that line reaches only the trace file.
void SetTraceConsole(bool open);
// The stream that stands for the console: standard output unless set (the command line: standard error).
void SetTraceConsoleStream(std::FILE* stream);
void TraceByte(uint8_t value, uint8_t code);
void TraceHeader(const char* text);

// printf-style convenience for TraceText.
void TraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ondravel

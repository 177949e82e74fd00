#pragma once
// The diagnostic trace: text, byte dumps and timestamped headers, to standard output and to
// "debugdown.log" in the data folder. Does nothing at all unless DebugMode is set.

#include <cstdint>

// Direction codes of TraceByte.
constexpr uint8_t TraceReceived = 0;
constexpr uint8_t TraceSent = 1;
constexpr uint8_t TraceEnd = 2;
constexpr uint8_t TraceEndContinued = 3;

void TraceText(const char* text);

// Whether the console (standard output) receives trace text. Start-up turns it off for the one line
// written before the console is "allocated", so that line reaches only the trace file.
void SetTraceConsole(bool open);
void TraceByte(uint8_t value, uint8_t code);
void TraceHeader(const char* text);

// printf-style convenience for TraceText.
void TraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

#pragma once
// The user's choices for one download (its records and its link) and the data the download procedures share:
// the record buffer, the output file name, the model code and the identification record. The caller (dialog
// or command line) owns it for the whole run.
//
// Error convention of the app layer: results are values (a bool, a system reason code such as
// SyncFileToDisk's, an empty text, DownloadOutcome below); a download's failed writes are noted in its
// context (WriteFailure, FilesNotWritten); nothing is thrown (ProgramSession lets an exception of the
// front end's own work pass through, ProgramSession.h).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteCount.h"
#include "download/LinkTarget.h"

namespace ondravel {

class CancelFlag;
class DownloadEnvironment;
class Trace;

// The records the user chose to fetch, in the dialog (or on the command line, in a fleet file).
struct DownloadChoices {
    // KAZUR records.
    bool Event = true;
    bool Data = true;
    bool Config = true;

    // VORNE records.
    bool DataVorne = true;    // "Historical data (.his)": the command line's "history"
    bool MemoryVorne = true;  // "Internal memory (.ram)": the command line's "memory"
};

constexpr int RecordSlotSize = 128;
constexpr int RecordSlots = 662;
constexpr int RecordBufferSize = RecordSlots * RecordSlotSize;  // 84,736
constexpr int OutputFileNameSize = 200;                         // at most 199 characters
constexpr int BaseNameSize = 256;                               // at most 255 characters
constexpr int IdentRecordSize = 256;

// Wait of the network link for an answer; tests shorten it.
constexpr int NetworkReceiveLimitMs = 40000;
// Pause between two VORNE memory block requests over the serial link; tests that go through many
// dumps shorten it.
constexpr int SerialBlockPauseDefaultMs = 200;

struct DownloadContext {
    // `trace` is where this download's trace goes, given by whoever starts it: the program's own trace
    // (ProcessTrace) for the window programs and the single command-line download, a file of its own
    // for each fleet site. `environment` is what the download runs on (DownloadEnvironment.h): the
    // machine's own, or a simulated one. Both must outlive the download.
    DownloadContext(Trace& trace, DownloadEnvironment& environment)
        : tracer_(&trace), environment_(&environment) {}

    DownloadChoices Choices;
    // Where the download's link goes (LinkTarget.h).
    LinkTarget Link;

    uint8_t RecordBuffer[RecordBufferSize] = {};
    char OutputFileName[OutputFileNameSize] = {};
    char ModelCode = 0;
    uint8_t IdentRecord[IdentRecordSize] = {};
    uint16_t ConfigSum = 0;  // kept by the configuration writer from record 0 to record 255

    int ReceiveLimitMs = NetworkReceiveLimitMs;
    int SerialBlockPauseMs = SerialBlockPauseDefaultMs;

    // Set when the download is to stop: its link then sends no further request and ends the wait for
    // an answer (within LinkSinks::CancelPollMs). Null: never.
    const CancelFlag* Cancel = nullptr;

    // Not before this moment does the download's serial link open its port (a time of the link's
    // clock; the default: at once). The serial link moves it on when it ends with the speed reset, whose
    // answer nobody reads and which may still be on its way for a short while; whoever runs the next
    // download on the same port hands it on (the fleet to its next site there, the command line through
    // the port guard's note to its next run on the port), so that the port's purge on opening takes
    // that late answer away instead of the next exchange.
    std::chrono::steady_clock::time_point SerialPortQuietUntil{};

    // This download's trace. Downloads that run side by side each have their own.
    Trace& TraceSink() const { return *tracer_; }
    // What this download runs on: its links' clock, serial line and sockets, and its output files.
    DownloadEnvironment& Environment() const { return *environment_; }
    // Puts the download on another environment before it starts (a test's simulated UPS, attached to a
    // context made earlier); it must outlive the download.
    void RunOn(DownloadEnvironment& environment) { environment_ = &environment; }
    // Bytes the link received from the UPS in this download; read by another thread for live progress.
    ByteCount ReceivedBytes;

    // Every output file that received data in this run, in the order first written (no repeats).
    std::vector<std::string> FilesWritten;
    void NoteFileWritten(const char* path);
    // Every output file that a writer could not open or finish (no repeats). A caller that reports
    // success checks that this stayed empty.
    std::vector<std::string> FilesNotWritten;
    void NoteFileNotWritten(const char* path);

    // The message of the first output file that could not be opened or written whole, naming it and the
    // system's reason ("File not written: PATH (No space left on device)"); empty while every write went
    // through. The download ends at its first failed write, with this text in its error box.
    std::string WriteFailure;
    // Notes the file as not written, keeps the first message and traces it.
    void NoteWriteFailure(const char* path, const std::string& reason);

    // Puts every file written so far on the disk itself (through the environment's files), as the last
    // step before a download reports success. False, with the file noted as not written, when the system
    // could not.
    bool SyncFilesWritten();

  private:
    Trace* tracer_;                     // never null: a context cannot be made without a trace
    DownloadEnvironment* environment_;  // never null, as the trace
};

extern const char* const FileNotWrittenFormat;  // "File not written: %s (%s)"

// How a download ended, for callers that need more than the boxes the procedure showed.
enum class DownloadOutcome {
    Completed,      // ended without any error
    Failed,         // ended with an error box, or "Errors in records donwloaded!"
    LinkNotOpened,  // the port could not be opened, or the adapter not started or connected
    BadInput,       // a port text that is not a number, or a name or address that cannot be used:
                    // refused with a box before anything was sent; the dialog stays open
};

}  // namespace ondravel

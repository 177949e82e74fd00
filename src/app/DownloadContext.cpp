/*
 * Keeps the record of which output files a download wrote and which it could not, listing a path
 * at most once per list.
 */
#include "app/DownloadContext.h"

#include <algorithm>

#include "app/Format.h"
#include "app/Trace.h"

const char* const FileNotWrittenFormat = "File not written: %s (%s)";

void DownloadContext::NoteFileWritten(const char* path) {
    if (std::find(FilesWritten.begin(), FilesWritten.end(), path) == FilesWritten.end()) {
        FilesWritten.emplace_back(path);
    }
}

void DownloadContext::NoteFileNotWritten(const char* path) {
    if (std::find(FilesNotWritten.begin(), FilesNotWritten.end(), path) == FilesNotWritten.end()) {
        FilesNotWritten.emplace_back(path);
    }
}

// Without a tracer of its own, the context writes to the process trace.
Trace& DownloadContext::TraceSink() const {
    return Tracer != nullptr ? *Tracer : ProcessTrace();
}

void DownloadContext::NoteWriteFailure(const char* path, const std::string& reason) {
    NoteFileNotWritten(path);
    const std::string message = Format(FileNotWrittenFormat, path, reason.c_str());
    TraceSink().Format("\nFile Error: %s", message.c_str());
    // Only the first failure's message is kept; later ones are still listed and traced.
    if (WriteFailure.empty()) {
        WriteFailure = message;
    }
}

#include "app/DownloadContext.h"

#include <algorithm>

#include "app/Trace.h"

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

Trace& DownloadContext::TraceSink() const {
    return Tracer != nullptr ? *Tracer : ProcessTrace();
}

/*
 * Keeps a download's account of its output files: paths written, paths that failed and the first
 * failure's message. SyncFilesWritten walks the written paths at the end and reports a failed sync
 * through NoteWriteFailure.
 */
#include "download/DownloadContext.h"

#include <algorithm>
#include <cstring>

#include "base/Format.h"
#include "base/Trace.h"
#include "download/DownloadEnvironment.h"
#include "download/OutputFiles.h"

namespace ondravel {

const char* const FileNotWrittenFormat = "File not written: %s (%s)";

void DownloadContext::NoteFileWritten(const char* path) {
    // Paths are compared as text, so two spellings of one file make two entries.
    if (std::find(FilesWritten.begin(), FilesWritten.end(), path) == FilesWritten.end()) {
        FilesWritten.emplace_back(path);
    }
}

void DownloadContext::NoteFileNotWritten(const char* path) {
    if (std::find(FilesNotWritten.begin(), FilesNotWritten.end(), path) == FilesNotWritten.end()) {
        FilesNotWritten.emplace_back(path);
    }
}

void DownloadContext::NoteWriteFailure(const char* path, const std::string& reason) {
    NoteFileNotWritten(path);
    const std::string message = Format(FileNotWrittenFormat, path, reason.c_str());
    TraceSink().Format("\nFile Error: %s", message.c_str());
    // Later failures are still listed and traced, but the first message stays.
    if (WriteFailure.empty()) {
        WriteFailure = message;
    }
}

bool DownloadContext::SyncFilesWritten() {
    for (const std::string& path : FilesWritten) {
        const int reason = Environment().Files().Sync(path);
        if (reason != 0) {
            // This adds to FilesNotWritten only, so the list being walked is unchanged and the
            // path stands in both.
            NoteWriteFailure(path.c_str(), std::strerror(reason));
            return false;
        }
    }
    return true;
}

}  // namespace ondravel

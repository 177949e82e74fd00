#include "kazur/KazurTextFile.h"

#include "download/DownloadContext.h"
#include "download/DownloadEnvironment.h"

namespace ondravel {

KazurTextFile::KazurTextFile(DownloadContext& context)
    : context_(context), path_(context.OutputFileName), file_(path_, context.Environment().Files()) {
    if (file_.Good()) {
        context_.NoteFileWritten(path_.c_str());
    }
}

bool KazurTextFile::Write(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 8);
    for (char c : text) {
        if (c == '\0') {
            break;
        }
        // A "\r" already in the text is kept, so "\r\n" would come out as CR CR LF.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return file_.Write(out.data(), out.size());
}

bool KazurTextFile::Close() {
    if (file_.Close()) {
        return true;
    }
    context_.NoteWriteFailure(path_.c_str(), file_.Failure());
    return false;
}

}  // namespace ondravel

#include "kazur/KazurTextFile.h"

#include "app/FileSystem.h"

// The output folder may be one every user writes to: a link planted under the name is refused.
KazurTextFile::KazurTextFile(const char* path) : file_(OpenForAppend(path)) {}

KazurTextFile::~KazurTextFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void KazurTextFile::Write(const std::string& text) {
    if (file_ == nullptr) {
        return;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 8);
    for (char c : text) {
        if (c == '\0') {
            break;
        }
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), file_);
}

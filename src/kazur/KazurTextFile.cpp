#include "kazur/KazurTextFile.h"

KazurTextFile::KazurTextFile(const char* path) {
    file_ = std::fopen(path, "ab");
    if (file_ == nullptr) {
        // "x": exclusive creation, so this second chance can never truncate a file that exists.
        file_ = std::fopen(path, "wbx");
    }
}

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

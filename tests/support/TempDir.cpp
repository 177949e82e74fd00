/*
 * Gives each test a private temporary folder and small file helpers that work on text paths. The
 * constructor creates the folder and keeps its path in path_, and the destructor removes the whole
 * tree, so files read through ReadFile or ListFolder must be read while the TempDir still lives.
 * Failures are not thrown by the file system calls here that take an error code; a folder that
 * could not be made leaves path_ empty.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/PathText.h"

namespace ondravel {

#ifdef _WIN32
#include <process.h>

namespace {

// Windows has no mkdtemp: a name from the process and a count, taken only when create_directory made it.
std::string MakeUniqueFolder() {
    static unsigned count = 0;
    std::error_code error;
    const std::string base = TextOfPath(std::filesystem::temp_directory_path(error));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            base + "ondravel-test-" + std::to_string(_getpid()) + "-" + std::to_string(++count);
        // False for a folder that already exists, so a leftover name from an earlier process with
        // the same id just moves on to the next count.
        if (std::filesystem::create_directory(PathFromText(path), error)) {
            return path;
        }
    }
    return std::string();
}

}  // namespace

TempDir::TempDir() : path_(MakeUniqueFolder()) {}
#else
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ondravel-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp overwrites the six X characters in place, so it needs a writable, zero-terminated
    // buffer.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) {
        path_ = buffer.data();
    }
}
#endif

TempDir::~TempDir() {
    std::error_code error;
    if (!path_.empty()) {
        std::filesystem::remove_all(PathFromText(path_), error);
    }
}

std::string ReadFile(const std::string& path) {
    std::string text;
    ReadWholeFile(path, &text);  // what could be read; empty for a missing file
    return text;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(PathFromText(path), error);
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::FILE* out = OpenFile(path, "wb");
    if (out != nullptr) {
        std::fwrite(contents.data(), 1, contents.size(), out);
        std::fclose(out);
    }
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromText(path), error)) {
        names.push_back(TextOfPath(entry.path().filename()));
    }
    // Directory iteration has no specified order; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ondravel

#include "TempDir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>

namespace {

// Windows has no mkdtemp: a name from the process and a count, taken only when create_directory made it.
std::string MakeUniqueFolder() {
    static unsigned count = 0;
    std::error_code error;
    const std::string base = std::filesystem::temp_directory_path(error).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            base + "ondravel-test-" + std::to_string(_getpid()) + "-" + std::to_string(++count);
        if (std::filesystem::create_directory(path, error)) {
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
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) {
        path_ = buffer.data();
    }
}
#endif

TempDir::~TempDir() {
    std::error_code error;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, error);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

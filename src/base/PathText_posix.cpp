// POSIX names are bytes: UTF-8 text is the name as it stands.

#include "base/PathText.h"

namespace ondravel {

std::filesystem::path PathFromText(const std::string& text) {
    return std::filesystem::path(text);
}

std::string TextOfPath(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace ondravel

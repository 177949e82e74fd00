// Windows names are UTF-16: converted here, so that no name depends on the system's code page.

#include <cstdio>

#include "base/PathText.h"
#include "base/TextUtf16_win32.h"

namespace ondravel {

std::filesystem::path PathFromText(const std::string& text) {
    return std::filesystem::path(Wide(text));
}

std::string TextOfPath(const std::filesystem::path& path) {
    return Utf8(path.wstring());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

}  // namespace ondravel

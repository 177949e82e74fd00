#include "base/PathText.h"

namespace ondravel {

bool ReadWholeFile(const std::string& path, std::string* text) {
    text->clear();
    std::FILE* in = OpenFile(path, "rb");
    if (in == nullptr) {
        return false;
    }
    char chunk[65536];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        text->append(chunk, read);
    }
    const bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}

}  // namespace ondravel

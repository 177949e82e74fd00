#pragma once
// Names are UTF-8 text everywhere in the program. The standard library's paths and the C library's
// open take them in the platform's own form: on Windows a narrow name would be read in the system's
// code page, which cannot hold every name, so these convert at that border (UTF-16 there).

#include <cstdio>
#include <filesystem>
#include <string>

namespace ondravel {

// The path named by the UTF-8 text `text`.
std::filesystem::path PathFromText(const std::string& text);

// The UTF-8 text of `path`.
std::string TextOfPath(const std::filesystem::path& path);

// std::fopen for a UTF-8 name: null, with errno set, when the file cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The whole content of the file `path` into `text`, bytes as they are. False when it cannot be opened
// or a read failed; `text` then holds what was read before.
bool ReadWholeFile(const std::string& path, std::string* text);

}  // namespace ondravel

#pragma once
// The window program keeps its texts in UTF-8, as the rest of the program does, and speaks to the
// system's wide-character calls; these convert at that border.

#include <string>

namespace ondravel {

std::wstring Wide(const std::string& text);
std::string Utf8(const std::wstring& text);

}  // namespace ondravel

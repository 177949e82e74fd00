// The wide command line, split by the system's own rule (the C library's, for the arguments after the
// program's name).

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "base/TextUtf16_win32.h"
#include "program/ProgramArguments.h"

namespace ondravel {

std::vector<std::string> ArgumentTexts(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);  // what main was given is still something
    }
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(Utf8(wide[i]));
    }
    LocalFree(wide);
    return texts;
}

}  // namespace ondravel

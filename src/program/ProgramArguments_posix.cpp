// POSIX arguments are bytes: taken as they stand.

#include "program/ProgramArguments.h"

namespace ondravel {

std::vector<std::string> ArgumentTexts(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace ondravel

#include "program/CommandLine.h"

#include <cstring>

namespace ondravel {

bool IsDebugArgument(int argc, char** argv) {
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "-debug") == 0;
}

}  // namespace ondravel

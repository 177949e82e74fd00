#pragma once
// Process-wide state set once at start-up and only read afterwards.

#include <string>

namespace ondravel {

// True when the program was started with the first argument exactly "-debug"; gates every trace output.
extern bool DebugMode;

// Directory of the running executable, ending with a path separator.
extern std::string ProgramFolder;

// The folder shared by every user of the machine for application data, without a trailing separator.
extern std::string CommonDataFolder;

}  // namespace ondravel

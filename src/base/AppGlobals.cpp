#include "base/AppGlobals.h"

namespace ondravel {

bool DebugMode = false;
std::string ProgramFolder;
std::string CommonDataFolder;

}  // namespace ondravel

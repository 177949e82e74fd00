/*
 * Defines the process-wide debug flag and folder paths, empty until set.
 */
#include "app/AppGlobals.h"

bool DebugMode = false;
std::string ProgramFolder;
std::string CommonDataFolder;

#pragma once
// What is said of a download stopped by an interruption, in a fleet's report and on the command line
// alike.

#include <string>
#include <vector>

namespace ondravel {

// The files' names without their folder, one space between them.
std::string FileNames(const std::vector<std::string>& paths);

// "Interrupted (download incomplete); files left: NAMES", or "Interrupted before any file was
// written" when there is none.
std::string InterruptedDownloadText(const std::vector<std::string>& paths);

}  // namespace ondravel

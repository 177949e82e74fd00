#pragma once
// The command line of --identify: the one link it asks about, read as a download reads its link.
// Errors are values: false with the usage error's text in `error`.

#include <string>
#include <vector>

#include "download/LinkTarget.h"

namespace ondravel {

// Whether the arguments (the trace switch taken out) ask for an identification.
bool IsIdentifyCommand(const std::vector<std::string>& args);

// Reads "--identify" with its one link: the link's text as given, and what it names. False with the
// reason in `error` for anything else, or for no link or two.
bool ParseIdentifyOptions(const std::vector<std::string>& args, std::string* linkText, LinkTarget* link,
                          std::string* error);

}  // namespace ondravel

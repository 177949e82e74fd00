#pragma once
// The value of --network, read the same way for a download and for --identify: HOST[:PORT] through
// the one link-text reader, its refusals worded as the command line's usage errors.
// Errors are values: false with the usage error's text in `error`.
#include <string>

#include "download/LinkTarget.h"

namespace ondravel {

// HOST[:PORT]; the port text is kept as typed, so a text that is not a number gets the conversion
// error of the download like the dialog's port field.
bool ReadNetworkOption(const std::string& value, LinkTarget* link, std::string* error);

}  // namespace ondravel

/*
 * Sends the session's messages to standard error, apart from the file paths on standard output.
 */
#include "cli/CliFrontEnd.h"

#include <cstdio>

namespace ondravel {

void CliFrontEnd::ShowBox(const std::string& text, const char* caption, MessageIcon icon) {
    (void)caption;
    (void)icon;
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace ondravel

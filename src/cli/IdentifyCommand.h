#pragma once
// ondravel-cli --identify (--serial DEVICE | --network HOST[:PORT]): what answers on one link, found
// with the identification requests alone, nothing downloaded. The identity goes to standard output;
// when nothing answered, what was tried and what to check go to standard error.

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "session/IdentifyUps.h"

namespace ondravel {

// The lines printed for an identity that answered, each ending with a line end.
std::string IdentityText(const UpsIdentity& identity);

// The lines printed to standard error when nothing answered.
std::string NoAnswerText(const UpsIdentity& identity, const LinkTarget& link);

// Runs the identification under the port's guard and the program's session; 0 when a UPS answered,
// 1 when none did, 3 when the port is in use, 130 and its kin when interrupted.
int RunIdentifyCommand(const CliOptions& options);

}  // namespace ondravel

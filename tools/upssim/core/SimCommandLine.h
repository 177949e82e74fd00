#pragma once
// The upssim program's command line: which UPS, on which transports, with which faults.

#include <string>
#include <vector>

#include "upssim/core/Simulator.h"

namespace ondravel {

struct SimCommand {
    SimOptions options;
    bool pty = false;
    bool tcp = false;
    int tcpPort = 0;                       // 0: any free port
    std::string tcpAddress = "127.0.0.1";  // --listen: a loopback address, IPv4 or IPv6
    bool quiet = false;                    // no line per request on stderr
    int exitAfterIdle = 0;  // seconds without a request before the program ends by itself; 0: never
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. False with `error` set on a bad or missing option.
bool ParseSimCommandLine(const std::vector<std::string>& args, SimCommand* command, std::string* error);

// The --help text; every line fits a terminal of 80 columns.
std::string SimUsage();

// "upssim - Version <the project's version>", printed by --version.
std::string SimVersionText();

}  // namespace ondravel

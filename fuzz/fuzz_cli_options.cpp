// The command-line parser on arbitrary arguments: a result that is not a usage error carries a whole
// choice, a usage error always says why.
//
// Input: the arguments after the program's name, separated by zero bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliOptions.h"

using namespace ondravel;

namespace {

constexpr size_t MostArguments = 64;

std::vector<std::string> SplitArguments(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"ondravel-cli"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < MostArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (arguments.size() < MostArguments) {
        arguments.push_back(current);
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments = SplitArguments(data, size);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    CliOptions options;
    std::string error;
    const CliCommand command =
        ParseCliOptions(static_cast<int>(arguments.size()), argv.data(), &options, &error);
    if (command == CliCommand::UsageError && error.empty()) {
        std::abort();
    }
    // A download's link is what --serial or --network named, read as the dialog reads it: an adapter
    // always has its address; an empty serial device goes on to the download's door, which refuses it
    // as the dialog refuses an empty port text.
    if (command == CliCommand::Download && options.Link.Way == LinkWay::Network &&
        options.Link.Host.empty()) {
        std::abort();
    }
    return 0;
}

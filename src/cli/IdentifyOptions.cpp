/*
 * Reads the arguments of an identification strictly: the switch itself and exactly one link, with
 * everything else refused. ParseIdentifyOptions walks the arguments and lets TakeValue try each
 * link option in turn, moving the index past a value given as a separate argument. Once the loop
 * has accepted every argument, the link count is checked and the text becomes a LinkTarget.
 */
#include "cli/IdentifyOptions.h"

#include "cli/NetworkOption.h"

namespace ondravel {

namespace {

// Searching backwards from position 0 can match only at the start.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The value of "--serial VALUE" or "--serial=VALUE" at args[*i]; false when `name` is not there.
bool TakeValue(const std::vector<std::string>& args, size_t* i, const char* name, std::string* value,
               std::string* error) {
    const std::string& arg = args[*i];
    const std::string prefix = std::string(name) + "=";
    // The "=" form takes the rest of the argument as it is, even when it is empty or begins with
    // "--".
    if (StartsWith(arg, prefix.c_str())) {
        *value = arg.substr(prefix.size());
        return true;
    }
    if (arg != name) {
        return false;
    }
    // The next argument is not taken as a value when it begins with "--", so "--serial --network
    // x" reports a missing value. The result is still true, because the option was recognised; the
    // caller must look at `error` as well.
    if (*i + 1 >= args.size() || StartsWith(args[*i + 1], "--")) {
        *error = std::string(name) + " needs a value";
        return true;
    }
    *value = args[++*i];
    return true;
}

}  // namespace

bool IsIdentifyCommand(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--identify") {
            return true;
        }
    }
    return false;
}

bool ParseIdentifyOptions(const std::vector<std::string>& args, std::string* linkText, LinkTarget* link,
                          std::string* error) {
    std::string serial;
    std::string network;
    int links = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--identify") {
            continue;
        }
        // Emptied for each argument, since a text found here after TakeValue is what marks a
        // missing value.
        error->clear();
        std::string* value = nullptr;
        if (TakeValue(args, &i, "--serial", &serial, error)) {
            value = &serial;
        } else if (TakeValue(args, &i, "--network", &network, error)) {
            value = &network;
        } else {
            const std::string& arg = args[i];
            // An option is named without its value, "--out=x" as "--out", and a plain word is put
            // in quotes.
            const std::string shown = StartsWith(arg, "-") ? arg.substr(0, arg.find('=')) : "'" + arg + "'";
            *error = shown + " does not go with --identify: --serial or --network goes with it";
            return false;
        }
        if (!error->empty()) {
            return false;
        }
        // Counts uses, not kinds: "--serial A --serial B" makes two links and is refused below.
        ++links;
        *linkText = *value;
    }
    if (links != 1) {
        *error = links == 0 ? "--identify needs a link: --serial DEVICE or --network HOST[:PORT]"
                            : "--identify takes one link: --serial DEVICE or --network HOST[:PORT]";
        return false;
    }
    if (!serial.empty() || network.empty()) {
        *link = SerialDeviceTarget(serial);
        return true;
    }
    return ReadNetworkOption(network, link, error);
}

}  // namespace ondravel

#include "cli/IdentifyCommand.h"

#include <cstdio>

#include "cli/NetworkOption.h"
#include "download/ChoiceText.h"

namespace ondravel {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string SpeedList(const std::vector<long>& speeds) {
    std::string text;
    for (size_t i = 0; i < speeds.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == speeds.size() ? " and " : ", ") + std::to_string(speeds[i]);
    }
    return text;
}

// The value of "--serial VALUE" or "--serial=VALUE" at args[*i]; false when `name` is not there.
bool TakeValue(const std::vector<std::string>& args, size_t* i, const char* name, std::string* value,
               std::string* error) {
    const std::string& arg = args[*i];
    const std::string prefix = std::string(name) + "=";
    if (StartsWith(arg, prefix.c_str())) {
        *value = arg.substr(prefix.size());
        return true;
    }
    if (arg != name) {
        return false;
    }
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

bool ParseIdentifyOptions(const std::vector<std::string>& args, CliOptions* options, std::string* error) {
    std::string serial;
    std::string network;
    int links = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--identify") {
            continue;
        }
        error->clear();
        std::string* value = nullptr;
        if (TakeValue(args, &i, "--serial", &serial, error)) {
            value = &serial;
        } else if (TakeValue(args, &i, "--network", &network, error)) {
            value = &network;
        } else {
            const std::string& arg = args[i];
            const std::string shown = StartsWith(arg, "-") ? arg.substr(0, arg.find('=')) : "'" + arg + "'";
            *error = shown + " does not go with --identify: --serial or --network goes with it";
            return false;
        }
        if (!error->empty()) {
            return false;
        }
        ++links;
        options->LinkText = *value;
    }
    if (links != 1) {
        *error = links == 0 ? "--identify needs a link: --serial DEVICE or --network HOST[:PORT]"
                            : "--identify takes one link: --serial DEVICE or --network HOST[:PORT]";
        return false;
    }
    if (!serial.empty() || network.empty()) {
        options->Link = SerialDeviceTarget(serial);
        return true;
    }
    return ReadNetworkOption(network, &options->Link, error);
}

std::string IdentityText(const UpsIdentity& identity) {
    std::string text = std::string("Family: ") + FamilyWord(identity.Family) + "\n";
    if (identity.Family == UpsFamily::Vorne) {
        text += "Identification number: " + identity.SerialNumber + "\n";
        text += std::string("Extended identification: ") + (identity.VorneExtended ? "yes" : "no") + "\n";
    } else {
        text += std::string("Kind: ") + KazurKindWord(identity.Kind) + " protocol\n";
        text += "Serial number: " + identity.SerialNumber + "\n";
        text += "Model: " + identity.Model + "\n";
        text += "Firmware: " + identity.Firmware + "\n";
        text += "Version: " + (identity.VersionText.empty() ? "not reported" : identity.VersionText) + "\n";
        if (!identity.Speeds.empty()) {
            text += "Speeds: " + SpeedList(identity.Speeds) + " baud\n";
        }
    }
    return text + "Tried: " + identity.Tried + "\n";
}

std::string NoAnswerText(const UpsIdentity& identity, const LinkTarget& link) {
    std::string text = "No UPS answered: " + identity.Why + "\nTried: " + identity.Tried + "\n";
    if (identity.Why == "no answer") {
        text += link.Way == LinkWay::Serial
                    ? "Check the cable and the UPS's service port, and that the UPS is on\n"
                    : "Check the cable from the adapter to the UPS's service port, and that the UPS is on\n";
    } else if (identity.Why == "the port could not be opened") {
        text += "Check the device name (ondravel-cli --list-ports) and its permissions\n";
    } else if (identity.Why == "no connection to the adapter") {
        text += "Check the adapter's address and port, its power and the network\n";
    }
    return text;
}

}  // namespace ondravel

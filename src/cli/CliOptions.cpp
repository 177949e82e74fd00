#include "cli/CliOptions.h"

#include <map>

#include "app/ChoiceText.h"
#include "app/CommandLine.h"
#include "link/PortNames.h"

namespace {

struct OptionRule {
    const char* name;
    bool takesValue;
};

const OptionRule Options[] = {
    {"--serial", true}, {"--max-speed", true}, {"--network", true}, {"--kazur", false},
    {"--vorne", false}, {"--records", true},   {"--name", true},    {"--yes", false},
};

const OptionRule* FindOption(const std::string& name) {
    for (const OptionRule& rule : Options) {
        if (name == rule.name) {
            return &rule;
        }
    }
    return nullptr;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Collects "--option value" and "--option=value" pairs; every option at most once.
bool CollectOptions(int argc, char** argv, int first, std::map<std::string, std::string>* given,
                    std::string* error) {
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        const size_t equals = arg.find('=');
        if (StartsWith(arg, "--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const OptionRule* rule = FindOption(name);
        if (rule == nullptr) {
            *error = arg == "-debug" ? "-debug must be the first argument" : "unknown argument '" + arg + "'";
            return false;
        }
        if (given->count(name) != 0) {
            *error = name + " given twice";
            return false;
        }
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= argc || StartsWith(argv[i + 1], "--")) {
                *error = name + " needs a value";
                return false;
            }
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            *error = name + " takes no value";
            return false;
        }
        (*given)[name] = value;
    }
    return true;
}

bool ApplyMaxSpeed(const std::string& speed, DownloadChoices* choices, std::string* error) {
    if (speed == "19200") {
        choices->BaudrateIndex = 0;
    } else if (speed == "115200") {
        choices->BaudrateIndex = 1;
    } else {
        *error = "--max-speed must be 19200 or 115200, not '" + speed + "'";
        return false;
    }
    choices->MaxSpeed = true;
    return true;
}

// HOST[:PORT]; the port text is kept as typed, so a text that is not a number gets the conversion
// error of the download like the dialog's port field.
bool ApplyNetwork(const std::string& target, DownloadChoices* choices, std::string* error) {
    const size_t colon = target.find(':');
    choices->IpAddressText = target.substr(0, colon);
    if (colon != std::string::npos) {
        choices->PortText = target.substr(colon + 1);
    }
    if (choices->IpAddressText.empty()) {
        *error = "--network needs the adapter's address, as in 192.168.1.20:34000";
        return false;
    }
    if (HasLeadingZeroPart(choices->IpAddressText)) {
        *error = LeadingZeroText(choices->IpAddressText);
        return false;
    }
    return true;
}

bool ApplyLink(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const bool serial = given.count("--serial") != 0;
    const bool network = given.count("--network") != 0;
    if (serial == network) {
        *error = serial ? "choose one link: --serial or --network"
                        : "a link is needed: --serial DEVICE or --network HOST[:PORT]";
        return false;
    }
    if (serial) {
        options->Link = CliLink::Serial;
        ApplySerialDevice(given.at("--serial"), &options->Choices);
        return given.count("--max-speed") == 0 ||
               ApplyMaxSpeed(given.at("--max-speed"), &options->Choices, error);
    }
    options->Link = CliLink::Network;
    if (given.count("--max-speed") != 0) {
        *error = "--max-speed applies to --serial only";
        return false;
    }
    return ApplyNetwork(given.at("--network"), &options->Choices, error);
}

bool ApplyFamily(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const bool kazur = given.count("--kazur") != 0;
    const bool vorne = given.count("--vorne") != 0;
    if (kazur == vorne) {
        *error = kazur ? "choose one family: --kazur or --vorne" : "a family is needed: --kazur or --vorne";
        return false;
    }
    options->Family = kazur ? CliFamily::Kazur : CliFamily::Vorne;
    const auto records = given.find("--records");
    return records == given.end() ||
           ApplyRecords(records->second, options->Family == CliFamily::Kazur, &options->Choices, error);
}

}  // namespace

CliCommand ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error) {
    *options = CliOptions();
    int first = 1;
    if (IsDebugArgument(argc, argv)) {
        options->Debug = true;
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return CliCommand::Help;
        }
        if (arg == "--version") {
            return CliCommand::Version;
        }
        if (arg == "--list-ports") {
            return CliCommand::ListPorts;
        }
    }
    std::map<std::string, std::string> given;
    if (!CollectOptions(argc, argv, first, &given, error) || !ApplyLink(given, options, error) ||
        !ApplyFamily(given, options, error)) {
        return CliCommand::UsageError;
    }
    const auto name = given.find("--name");
    if (name != given.end()) {
        options->NameGiven = true;
        options->NameTemplate = name->second;
    }
    options->AssumeYes = given.count("--yes") != 0;
    return CliCommand::Download;
}

std::string CliVersionText() {
    return std::string("Ondravel - Version ") + ONDRAVEL_VERSION;
}

std::string CliUsageText() {
    return "Usage:\n"
           "  ondravel-cli [-debug] --serial DEVICE [--max-speed 19200|115200] (--kazur|--vorne)\n"
           "               [--records LIST] [--name TEMPLATE] [--yes]\n"
           "  ondravel-cli [-debug] --network HOST[:PORT] (--kazur|--vorne)\n"
           "               [--records LIST] [--name TEMPLATE] [--yes]\n"
           "  ondravel-cli [-debug] --fleet FILE [--jobs N] [--out DIR] [--yes]\n"
           "  ondravel-cli --list-ports | --help | --version\n"
           "\n"
           "Downloads the stored history of a UPS and saves it as files; prints each file written.\n"
           "\n"
           "  -debug                 trace every frame on standard output and in debugdown.log\n"
           "                         (only as the first argument)\n"
           "  --serial DEVICE        " +
           std::string(SerialDeviceUsage()) +
           "  --max-speed S          KAZUR: ask the UPS to move to S baud instead of 9600\n"
           "  --network HOST[:PORT]  a Linkar network adapter with Serial Network Tunneling: its numeric\n"
           "                         address and TCP port (default 34000)\n"
           "  --kazur, --vorne       the UPS's protocol family\n"
           "  --records LIST         comma-separated kinds to fetch; KAZUR: events,data,config (default "
           "all),\n"
           "                         VORNE: history,memory (default both); an empty list fetches nothing\n"
           "  --name TEMPLATE        base name of the output files, default \"(SN)_[date]_[time]\" (KAZUR)\n"
           "                         or \"(QTV)_[date]_[time]\" (VORNE) in the current folder; \"(...)\" "
           "becomes\n"
           "                         the serial number (KAZUR) or QTV, \"[...\" the date and time\n"
           "  --yes                  replace existing output files without asking\n"
           "  --list-ports           print the serial devices present, one a line, and end\n"
           "  --fleet FILE           download every site the file lists, one a line: NAME LINK FAMILY\n"
           "                         [RECORDS], LINK as HOST, HOST:PORT or serial:DEVICE, FAMILY kazur or\n"
           "                         vorne, RECORDS as --records; \"#\" starts a comment. Each site's files\n"
           "                         (and with -debug its trace) go into DIR/NAME/; the summary goes to\n"
           "                         standard output and DIR/fleet-report.csv; exit 1 when any site failed,\n"
           "                         4 when a site's files of the same second existed (--yes replaces\n"
           "                         them), 130, 143 or 129 after SIGINT, SIGTERM or SIGHUP\n"
           "  --jobs N               fleet: at most N downloads at once (default 8); a serial device or\n"
           "                         a network adapter is never used by two at once\n"
           "  --out DIR              fleet: the folder of the sites' folders (default the current folder)\n"
           "\n"
           "Exit codes: 0 downloaded, every file written whole; 1 the download failed (a file not\n"
           "written among the reasons), or the port could not be opened or the adapter connected; 2 usage\n"
           "error or unusable input (an output folder that cannot take the files); 3 another copy is\n"
           "running; 4 an existing file was not to be replaced.\n";
}

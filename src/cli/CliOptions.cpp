/*
 * Turns the argument list into a CliOptions and the command to run. ParseCliOptions first settles
 * whether this is a fleet run, since that decides which options are accepted, then looks for the
 * information commands, and only then gathers the options into a map from name to value. The Apply
 * functions read that map instead of argv and check how the options combine. A helper that refuses
 * its input returns false with the reason in `error`, and the first refusal ends the parsing.
 */
#include "cli/CliOptions.h"

#include <map>

#include "app/ChoiceText.h"
#include "app/CommandLine.h"
#include "link/PortNames.h"

namespace ondravel {

namespace {

constexpr int MaxJobs = 1024;

// Which command an option belongs to.
enum OptionUse : unsigned { ForDownload = 1, ForFleet = 2 };

// --jobs N, N from 1 to MaxJobs; `jobs` may be null where the value is only checked.
bool ParseJobs(const std::string& text, int* jobs, std::string* error) {
    long value = 0;
    // The length limit keeps std::stol from overflowing, as at most 99999 reaches it. Signs and
    // spaces fail the digit test, so "+8" is refused, while "00008" passes as 8.
    bool digits = !text.empty() && text.size() <= 5;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
    }
    if (digits) {
        value = std::stol(text);
    }
    if (!digits || value < 1 || value > MaxJobs) {
        *error = "--jobs must be a number from 1 to " + std::to_string(MaxJobs) + ", not '" + text + "'";
        return false;
    }
    if (jobs != nullptr) {
        *jobs = static_cast<int>(value);
    }
    return true;
}

// A value refused as soon as it is read, before the arguments after it.
bool CheckJobsValue(const std::string& text, std::string* error) {
    // Null because there is no CliOptions to fill during collection; ApplyFleet converts the same
    // text again later.
    return ParseJobs(text, nullptr, error);
}

// `use` is a set of OptionUse bits, so that one row can serve both commands. `check` is null where
// the value is not examined during collection.
struct OptionRule {
    const char* name;
    bool takesValue;
    unsigned use;
    bool (*check)(const std::string& value, std::string* error);
};

// CollectOptions accepts nothing outside this table, so an option read by an Apply function needs
// a row here too. The information commands have none, because FindInfoCommand looks for them
// beforehand.
const OptionRule Options[] = {
    {"--serial", true, ForDownload, nullptr},  {"--max-speed", true, ForDownload, nullptr},
    {"--network", true, ForDownload, nullptr}, {"--kazur", false, ForDownload, nullptr},
    {"--vorne", false, ForDownload, nullptr},  {"--records", true, ForDownload, nullptr},
    {"--name", true, ForDownload, nullptr},    {"--yes", false, ForDownload | ForFleet, nullptr},
    {"--fleet", true, ForFleet, nullptr},      {"--jobs", true, ForFleet, &CheckJobsValue},
    {"--out", true, ForFleet, nullptr},
};

// An option of the other command counts as not found: "--jobs 4" without --fleet ends as an
// unknown argument.
const OptionRule* FindOption(const std::string& name, OptionUse use) {
    for (const OptionRule& rule : Options) {
        if (name == rule.name && (rule.use & use) != 0) {
            return &rule;
        }
    }
    return nullptr;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

bool IsFleetArgument(const std::string& arg) {
    return arg == "--fleet" || StartsWith(arg, "--fleet=");
}

// Any argument "--fleet" or "--fleet=FILE" makes it a fleet run.
bool IsFleetCommand(int argc, char** argv) {
    // Values are looked at like options, before anything is known about which argument belongs to
    // which.
    for (int i = 1; i < argc; ++i) {
        if (IsFleetArgument(argv[i])) {
            return true;
        }
    }
    return false;
}

// An argument that is no option of the command, in the command's words.
std::string NotAnOption(const std::string& arg, OptionUse use) {
    // ParseCliOptions steps over the -debug it accepts, so one that arrives here was not accepted
    // as the leading argument.
    if (arg == "-debug") {
        return "-debug must be the first argument";
    }
    return use == ForFleet ? "'" + arg + "' does not go with --fleet (--jobs, --out and --yes do)"
                           : "unknown argument '" + arg + "'";
}

// Collects "--option value" and "--option=value" pairs of the command's options. Every option at most
// once; a fleet's --yes may be repeated, as it says the same each time.
bool CollectOptions(int argc, char** argv, int first, OptionUse use,
                    std::map<std::string, std::string>* given, std::string* error) {
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        const size_t equals = arg.find('=');
        // The split is at the first equals sign, so the value may hold more of them: "--name=a=b"
        // gives "--name" and "a=b". `inlineValue` tells "--records=", an empty value, from
        // "--records", whose value is the next argument.
        if (StartsWith(arg, "--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const OptionRule* rule = FindOption(name, use);
        // In a fleet run "--yes=1" is refused here, in the fleet's words; in a download it passes
        // this test and is refused further down with "takes no value".
        if (rule == nullptr || (use == ForFleet && !rule->takesValue && inlineValue)) {
            *error = NotAnOption(arg, use);
            return false;
        }
        // Tested before the value is taken, so a repeated option that also lacks its value is
        // reported as given twice.
        if (given->count(name) != 0 && (use == ForDownload || rule->takesValue)) {
            *error = name + " given twice";
            return false;
        }
        if (rule->takesValue && !inlineValue) {
            // A next argument that begins with "--" is taken for an option, so "--name --yes"
            // lacks a value; "--name=--yes" is the way to give such a text. One that begins with a
            // single dash, or is empty, does count as a value.
            if (i + 1 >= argc || StartsWith(argv[i + 1], "--")) {
                *error = name + " needs a value";
                return false;
            }
            // Moving `i` on keeps the loop from reading the value as the next option.
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            *error = name + " takes no value";
            return false;
        }
        if (rule->check != nullptr && !rule->check(value, error)) {
            return false;
        }
        (*given)[name] = value;
    }
    return true;
}

// Compares the text exactly, so "019200" is refused. `MaxSpeed` is set only after a match, and a
// refused speed leaves the choices untouched.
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
    // Without a colon the position is npos and the whole text is the address; PortText then keeps
    // its default. "HOST:" sets PortText to an empty text instead.
    choices->IpAddressText = target.substr(0, colon);
    if (colon != std::string::npos) {
        choices->PortText = target.substr(colon + 1);
    }
    // Reached with an empty target and with one that starts at the colon, such as ":34000".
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
    // Equal means both or neither, so one test finds both mistakes and `serial` picks the message.
    // Past it, exactly one link is given.
    if (serial == network) {
        *error = serial ? "choose one link: --serial or --network"
                        : "a link is needed: --serial DEVICE or --network HOST[:PORT]";
        return false;
    }
    if (serial) {
        options->Link = CliLink::Serial;
        ApplySerialDevice(given.at("--serial"), &options->Choices);
        // Without --max-speed the left side is already true and the default speed stays. The test
        // also protects at(), which throws for a missing key.
        return given.count("--max-speed") == 0 ||
               ApplyMaxSpeed(given.at("--max-speed"), &options->Choices, error);
    }
    options->Link = CliLink::Network;
    // The option table admits --max-speed for either link, so without this test a network download
    // would ignore it silently.
    if (given.count("--max-speed") != 0) {
        *error = "--max-speed applies to --serial only";
        return false;
    }
    return ApplyNetwork(given.at("--network"), &options->Choices, error);
}

bool ApplyFamily(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const bool kazur = given.count("--kazur") != 0;
    const bool vorne = given.count("--vorne") != 0;
    // As with the links, equality catches both and neither; afterwards `kazur` alone decides the
    // family.
    if (kazur == vorne) {
        *error = kazur ? "choose one family: --kazur or --vorne" : "a family is needed: --kazur or --vorne";
        return false;
    }
    options->Family = kazur ? CliFamily::Kazur : CliFamily::Vorne;
    const auto records = given.find("--records");
    // The family has to be settled first, because ApplyRecords is told which one the list is for.
    // A missing --records keeps the default choices, while an empty list is still passed on.
    return records == given.end() ||
           ApplyRecords(records->second, options->Family == CliFamily::Kazur, &options->Choices, error);
}

// The fleet's options; the fleet file is read by the run.
bool ApplyFleet(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const auto fleet = given.find("--fleet");
    options->FleetFile = fleet != given.end() ? fleet->second : std::string();
    const auto jobs = given.find("--jobs");
    if (jobs != given.end()) {
        // The result can be ignored: CollectOptions has already put this text through the same
        // check.
        ParseJobs(jobs->second, &options->Fleet.Jobs, error);
    }
    const auto out = given.find("--out");
    if (out != given.end()) {
        options->Fleet.OutFolder = out->second;
    }
    // CollectOptions lets an empty value through, so "--out=" is refused here.
    if (options->Fleet.OutFolder.empty()) {
        *error = "--out needs a folder";
        return false;
    }
    // These are copies, so Debug and AssumeYes must have their final values before this function
    // is called.
    options->Fleet.Debug = options->Debug;
    options->Fleet.ReplaceExisting = options->AssumeYes;
    return true;
}

// --help wins wherever it stands; --version and --list-ports as well, but in a fleet run they are
// arguments that do not go with --fleet.
bool FindInfoCommand(int argc, char** argv, int first, bool fleet, CliCommand* command) {
    // Values are scanned too: "--name --help" asks for help, and the rest of the line is never
    // checked.
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            *command = CliCommand::Help;
            return true;
        }
        if (arg == "--version" || arg == "--list-ports") {
            *command = arg == "--version" ? CliCommand::Version : CliCommand::ListPorts;
            // False sends a fleet's argument on to CollectOptions, which refuses it. `command` has
            // been written by then, but the caller reads it only after true.
            return !fleet;
        }
    }
    return false;
}

}  // namespace

// Whatever `options` held before is dropped. It is complete only when Download or Fleet is
// returned; `error` is written only when the result is UsageError.
CliCommand ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error) {
    *options = CliOptions();
    // Index of the first argument to interpret: 1 skips the program's name, 2 a leading -debug as
    // well.
    int first = 1;
    if (IsDebugArgument(argc, argv)) {
        options->Debug = true;
        first = 2;
    }
    const bool fleet = IsFleetCommand(argc, argv);
    CliCommand info = CliCommand::Help;
    if (FindInfoCommand(argc, argv, first, fleet, &info)) {
        return info;
    }
    std::map<std::string, std::string> given;
    if (!CollectOptions(argc, argv, first, fleet ? ForFleet : ForDownload, &given, error)) {
        return CliCommand::UsageError;
    }
    options->AssumeYes = given.count("--yes") != 0;
    if (fleet) {
        return ApplyFleet(given, options, error) ? CliCommand::Fleet : CliCommand::UsageError;
    }
    // The link is checked first, so a command line with neither link nor family is told about the
    // link.
    if (!ApplyLink(given, options, error) || !ApplyFamily(given, options, error)) {
        return CliCommand::UsageError;
    }
    const auto name = given.find("--name");
    if (name != given.end()) {
        // A flag of its own, so that "--name=" counts as given: RunCliDownload falls back on the
        // default name only when the flag is false.
        options->NameGiven = true;
        options->NameTemplate = name->second;
    }
    return CliCommand::Download;
}

std::string CliVersionText() {
    return std::string("Ondravel - Version ") + ONDRAVEL_VERSION;
}

std::string CliUsageText() {
    // SerialDeviceUsage supplies the description of --serial and has to end its own last line,
    // since the next literal begins directly with --max-speed. Wrapping it in std::string makes
    // the joins on both sides work. The defaults and exit codes are written out as plain text, so
    // a change to either must be repeated here.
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

}  // namespace ondravel

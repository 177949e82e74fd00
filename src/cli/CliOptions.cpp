/*
 * Turns the argument list into a CliCommand and a filled CliOptions, and supplies the help and
 * version texts. ParseCliOptions first takes the trace switch out, then tries the commands in a
 * fixed order: information, scan, identify, fleet, and a single download when nothing else
 * matched. A scan and an identify run have their own parsers; a fleet and a download share the
 * Options table and CollectOptions, which gathers the options into a map. ApplyFleet, or ApplyLink
 * followed by ApplyFamily, then reads that map. The helpers here refuse input by returning false
 * with the reason in the error string, and the first refusal ends the parsing.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/PortNames.h"
#include "cli/IdentifyOptions.h"
#include "cli/NetworkOption.h"
#include "download/ChoiceText.h"

namespace ondravel {

namespace {

// One limit for the fleet and the scan, since both read their --jobs through ParseJobs.
constexpr int MaxJobs = 1024;
// CheckRetryValue accepts at most two characters, so a limit above 99 would need that length
// raised too.
constexpr int MaxRetries = 10;

// Which command an option belongs to.
enum OptionUse : unsigned { ForDownload = 1, ForFleet = 2 };

// --jobs N, N from 1 to MaxJobs; `jobs` may be null where the value is only checked.
bool ParseJobs(const std::string& text, int* jobs, std::string* error) {
    long value = 0;
    // The length limit keeps std::stol from overflowing, which would throw. Five characters leave
    // room for 1024 with one leading zero: "01024" passes, "001024" does not.
    bool digits = !text.empty() && text.size() <= 5;
    for (char c : text) {
        // Testing each character refuses what std::stol would let through, such as "+8", " 8" or
        // "8x".
        digits = digits && c >= '0' && c <= '9';
    }
    // std::stol throws on text without a number, so it runs only once the text is known to be
    // digits.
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
    // Only the verdict counts here; ApplyFleet parses the same text again to get the number.
    return ParseJobs(text, nullptr, error);
}

// --retry N, N from 0 to MaxRetries.
bool CheckRetryValue(const std::string& text, std::string* error) {
    // "10" passes and "11" fails on the limit below, while "010" already fails on its length.
    const bool digits =
        !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    // The order matters: std::stoi is reached only for one or two digits, where it can neither
    // throw nor overflow.
    if (!digits || std::stoi(text) > MaxRetries) {
        *error = "--retry must be a number from 0 to " + std::to_string(MaxRetries) + ", not '" + text + "'";
        return false;
    }
    return true;
}

// One row of the option table shared by the fleet and the download. CollectOptions works from
// these rows alone, so it needs no knowledge of single options.
struct OptionRule {
    const char* name;
    // When true, the value follows "=" or is the next argument; when false, a "=" after the name
    // is an error.
    bool takesValue;
    // OptionUse bits joined by "|": --yes holds 1 | 2 = 3 and so is found for both commands.
    unsigned use;
    // Null where the text is taken as it stands and judged later, if at all. A check that returns
    // false must have written the message, as CollectOptions adds none.
    bool (*check)(const std::string& value, std::string* error);
};

// A new option needs a row here and code in an Apply function or ParseCliOptions that reads it
// from the map. A fleet option also belongs in the list that NotAnOption spells out. The scan's
// options are matched in ParseScan instead, so --jobs and --json appear there a second time.
const OptionRule Options[] = {
    {"--serial", true, ForDownload, nullptr},  {"--max-speed", true, ForDownload, nullptr},
    {"--network", true, ForDownload, nullptr}, {"--kazur", false, ForDownload, nullptr},
    {"--vorne", false, ForDownload, nullptr},  {"--records", true, ForDownload, nullptr},
    {"--name", true, ForDownload, nullptr},    {"--yes", false, ForDownload | ForFleet, nullptr},
    {"--fleet", true, ForFleet, nullptr},      {"--jobs", true, ForFleet, &CheckJobsValue},
    {"--out", true, ForFleet, nullptr},        {"--retry", true, ForFleet, &CheckRetryValue},
    {"--rerun", true, ForFleet, nullptr},      {"--json", false, ForFleet, nullptr},
};

// Null means either an unknown name or an option of the other command; NotAnOption tells the two
// apart by asking again with ForFleet. The pointer refers to the constant table and stays valid
// for the whole run.
const OptionRule* FindOption(const std::string& name, OptionUse use) {
    for (const OptionRule& rule : Options) {
        if (name == rule.name && (rule.use & use) != 0) {
            return &rule;
        }
    }
    return nullptr;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // With start position 0, rfind can match only at the beginning, so the rest of the text is not
    // searched. A text shorter than the prefix gives false.
    return text.rfind(prefix, 0) == 0;
}

using Arguments = std::vector<std::string>;

bool IsDebugSwitch(const std::string& arg) {
    // Whole words only: "--debug=1" is not the switch and stays among the arguments.
    return arg == "-debug" || arg == "--debug";
}

bool IsFleetArgument(const std::string& arg) {
    // The "=" is part of the prefix so that a longer name, such as "--fleets", does not start a
    // fleet run.
    return arg == "--fleet" || StartsWith(arg, "--fleet=");
}

// An argument's option name: "--out" of "--out=DIR".
std::string OptionName(const std::string& arg) {
    const size_t equals = arg.find('=');
    // Only the first "=" divides, so "--out=a=b" gives "--out" and leaves "a=b" as the value.
    // Callers rely on the result being shorter than the argument exactly when a value was
    // attached; "-x=1", with a single dash, comes back whole.
    return StartsWith(arg, "--") && equals != std::string::npos ? arg.substr(0, equals) : arg;
}

// Two options that cannot both be given, in words that name both.
std::string Clash(const std::string& option, const std::string& other, const std::string& why = "") {
    return option + " does not go with " + other + (why.empty() ? "" : ": " + why);
}

// An argument as a message names it: an option by its name, anything else quoted.
std::string Shown(const std::string& arg) {
    // "--out=DIR" is shown as --out, "-x" as -x, and a stray word site as 'site'.
    return StartsWith(arg, "-") ? OptionName(arg) : "'" + arg + "'";
}

// An argument that is no option of the command, in the command's words.
std::string NotAnOption(const std::string& arg, OptionUse use) {
    const std::string name = OptionName(arg);
    // In a fleet run everything foreign gets the same answer, whether a download option, an
    // unknown name or a stray word.
    if (use == ForFleet) {
        return Clash(Shown(arg), "--fleet", "--jobs, --out, --yes, --retry, --rerun and --json go with it");
    }
    // "--jobs 4" without --fleet ends here, with a hint at the missing option rather than "unknown
    // argument". An option valid for both commands does not arrive here, since FindOption has
    // already accepted it.
    if (FindOption(name, ForFleet) != nullptr) {
        return Clash(name, "a single download", "it goes with --fleet");
    }
    return "unknown argument '" + arg + "'";
}

// Collects "--option value" and "--option=value" pairs of the command's options. Every option at most
// once; a fleet's --yes may be repeated, as it says the same each time.
bool CollectOptions(const Arguments& args, OptionUse use, std::map<std::string, std::string>* given,
                    std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string name = OptionName(arg);
        // "--out=" counts as an attached value that is empty, so the next argument is not taken in
        // its place.
        const bool inlineValue = name.size() < arg.size();
        // The extra 1 skips the "=": for "--out=DIR" the name has 5 characters and the value
        // starts at index 6.
        const std::string value = inlineValue ? arg.substr(name.size() + 1) : std::string();
        const OptionRule* rule = FindOption(name, use);
        if (rule == nullptr) {
            *error = NotAnOption(arg, use);
            return false;
        }
        // A download refuses every repetition. A fleet refuses it only for options with a value,
        // where the second could contradict the first; its flags --yes and --json carry nothing
        // that could differ.
        if (given->count(name) != 0 && (use == ForDownload || rule->takesValue)) {
            *error = name + " given twice";
            return false;
        }
        std::string taken = value;
        if (rule->takesValue && !inlineValue) {
            // Two dashes mark the next option, so "--out --yes" lacks a value. A single dash is
            // let through because "--fleet -" means standard input. A value that does begin with
            // two dashes can still be given as "--out=--x".
            if (i + 1 >= args.size() || StartsWith(args[i + 1], "--")) {
                *error = name + " needs a value";
                return false;
            }
            // Moving i past the value keeps the loop from reading it again as an argument of its
            // own.
            taken = args[++i];
        } else if (!rule->takesValue && inlineValue) {
            *error = name + " takes no value";
            return false;
        }
        // What passes here is in range, which lets ApplyFleet convert --jobs and --retry without
        // handling errors.
        if (rule->check != nullptr && !rule->check(taken, error)) {
            return false;
        }
        (*given)[name] = taken;
    }
    return true;
}

// Compares the text itself, so "019200" is refused like any other word. The link must already hold
// its device: assigning a whole LinkTarget afterwards would wipe out the speed set here.
bool ApplyMaxSpeed(const std::string& speed, LinkTarget* link, std::string* error) {
    if (speed == "19200") {
        link->BaudrateIndex = 0;
    } else if (speed == "115200") {
        link->BaudrateIndex = 1;
    } else {
        *error = "--max-speed must be 19200 or 115200, not '" + speed + "'";
        return false;
    }
    // Set only after a known speed was matched, so a refused value leaves the link as it was.
    link->MaxSpeed = true;
    return true;
}

bool ApplyLink(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const bool serial = given.count("--serial") != 0;
    const bool network = given.count("--network") != 0;
    // Equal means both or neither: both is a clash, neither is a missing link. Past this point
    // exactly one of them is given.
    if (serial == network) {
        *error = serial ? Clash("--serial", "--network", "choose one link")
                        : "a link is needed: --serial DEVICE or --network HOST[:PORT]";
        return false;
    }
    if (serial) {
        options->LinkText = given.at("--serial");
        // Replaces the whole Link, so it has to come before ApplyMaxSpeed, which changes fields
        // within it.
        options->Link = SerialDeviceTarget(options->LinkText);
        return given.count("--max-speed") == 0 ||
               ApplyMaxSpeed(given.at("--max-speed"), &options->Link, error);
    }
    options->LinkText = given.at("--network");
    // Tested before the address is read, so this clash is what gets reported even when the address
    // is bad too.
    if (given.count("--max-speed") != 0) {
        *error = Clash("--max-speed", "--network", "it applies to --serial only");
        return false;
    }
    return ReadNetworkOption(options->LinkText, &options->Link, error);
}

bool ApplyFamily(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const bool kazur = given.count("--kazur") != 0;
    const bool vorne = given.count("--vorne") != 0;
    // With both flags out of the way, the code further down can treat "not KAZUR" as VORNE.
    if (kazur && vorne) {
        *error = Clash("--kazur", "--vorne", "choose one family");
        return false;
    }
    // Family keeps its default in this branch, so a caller has to look at FindFamily before using
    // it. A --max-speed is accepted here although the family is still open.
    if (!kazur && !vorne) {
        // The family is found by identifying the UPS; the kinds of records are words of one family.
        options->FindFamily = true;
        if (given.count("--records") != 0) {
            *error = "--records needs its family: --kazur or --vorne";
            return false;
        }
        return true;
    }
    // ApplyLink ran earlier and refused --max-speed with --network, so the link is a serial one
    // here.
    if (vorne && given.count("--max-speed") != 0) {
        *error = Clash("--max-speed", "--vorne", "a VORNE UPS is spoken to at 9600 baud");
        return false;
    }
    options->Family = kazur ? UpsFamily::Kazur : UpsFamily::Vorne;
    const auto records = given.find("--records");
    // Without --records the default choices stay. An empty list, as in "--records=", does count as
    // given and goes to ApplyRecords.
    return records == given.end() || ApplyRecords(records->second, options->Family, &options->Records, error);
}

// The fleet's options; the fleet file is read by the run.
bool ApplyFleet(const std::map<std::string, std::string>& given, CliOptions* options, std::string* error) {
    const auto fleet = given.find("--fleet");
    options->FleetFile = fleet != given.end() ? fleet->second : std::string();
    const auto jobs = given.find("--jobs");
    if (jobs != given.end()) {
        // The result can be ignored: CheckJobsValue accepted this same text while the options were
        // collected. Without --jobs the default in Fleet stays.
        ParseJobs(jobs->second, &options->Fleet.Jobs, error);
    }
    const auto out = given.find("--out");
    if (out != given.end()) {
        options->Fleet.OutFolder = out->second;
    }
    // Checked after the value was taken over, which is how an empty "--out=" gets refused.
    if (options->Fleet.OutFolder.empty()) {
        *error = "--out needs a folder";
        return false;
    }
    const auto retry = given.find("--retry");
    if (retry != given.end()) {
        // Cannot throw, since CheckRetryValue let only one or two digits through.
        options->Fleet.Retries = std::stoi(retry->second);
    }
    const auto rerun = given.find("--rerun");
    // Leaving --rerun out and giving it an empty value both end as an empty string.
    options->RerunReport = rerun != given.end() ? rerun->second : std::string();
    options->Json = given.count("--json") != 0;
    // Copies for the run, which is handed FleetOptions. Debug and AssumeYes must have their final
    // values before ApplyFleet is called; ParseCliOptions sees to that.
    options->Fleet.Debug = options->Debug;
    options->Fleet.ReplaceExisting = options->AssumeYes;
    return true;
}

// --scan [TARGET ...] and its options; every target is read and checked here, before anything is
// contacted.
bool ParseScan(const Arguments& args, CliOptions* options, std::string* error) {
    // Has its own loop instead of CollectOptions because bare words are allowed here, as targets.
    // A first pass sorts the arguments into targets and options; the values are then applied
    // together.
    CliScanOptions& scan = options->Scan;
    std::map<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare word can only be a target: the value of an option has been skipped by the time
        // the loop comes round.
        if (!StartsWith(arg, "-")) {
            ScanTarget named;
            if (!ReadScanTarget(arg, &named, error)) {
                return false;
            }
            scan.Targets.push_back(named);
            continue;
        }
        const std::string name = OptionName(arg);
        // --scan itself is listed so that it passes as known and is refused when repeated. It
        // takes no value: in "--scan HOST" the word after it is read as a target.
        const bool flag = name == "--scan" || name == "--json" || name == "--yes";
        const bool valued = name == "--scan-file" || name == "--write-fleet" || name == "--jobs";
        if (!flag && !valued) {
            *error = Clash(Shown(arg), "--scan",
                           "--scan-file, --json, --write-fleet, --jobs and --yes go with it");
            return false;
        }
        if (given.count(name) != 0) {
            *error = name + " given twice";
            return false;
        }
        const bool inlineValue = name.size() < arg.size();
        std::string value = inlineValue ? arg.substr(name.size() + 1) : std::string();
        if (flag && inlineValue) {
            *error = name + " takes no value";
            return false;
        }
        if (valued && !inlineValue) {
            // The same rule as in CollectOptions: two dashes start the next option, a single dash
            // may begin a value.
            if (i + 1 >= args.size() || StartsWith(args[i + 1], "--")) {
                *error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        // Catches "--scan-file=" as well as an empty argument after the name. An empty TargetFile
        // or FleetOut can therefore only mean that the option was not given.
        if (valued && value.empty()) {
            *error = name + " needs a value";
            return false;
        }
        given[name] = value;
    }
    // Read after the loop, so a mistake in any argument is reported before a bad number. Without
    // --jobs the scan's own default stays.
    if (given.count("--jobs") != 0 && !ParseJobs(given["--jobs"], &scan.Jobs, error)) {
        return false;
    }
    if (given.count("--yes") != 0 && given.count("--write-fleet") == 0) {
        *error = Clash("--yes", "--scan", "it replaces an existing --write-fleet file; give that too");
        return false;
    }
    scan.TargetFile = given.count("--scan-file") != 0 ? given["--scan-file"] : "";
    scan.Json = given.count("--json") != 0;
    scan.FleetOut = given.count("--write-fleet") != 0 ? given["--write-fleet"] : "";
    // Set here because ParseCliOptions fills AssumeYes only on the way to a fleet or a download.
    options->AssumeYes = given.count("--yes") != 0;
    // Looks at the list as a whole, after ReadScanTarget has judged each target by itself.
    return CheckScanTargets(scan.Targets, error);
}

// --help wins wherever it stands. --version and --list-ports go alone (the trace switch aside): any
// other argument beside them is a clash.
bool FindInfoCommand(const Arguments& args, CliCommand* command, std::string* error) {
    // Needs a pass of its own: in "--version --help" a single loop would settle on --version
    // before it saw --help.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            *command = CliCommand::Help;
            return true;
        }
    }
    for (const std::string& arg : args) {
        if (arg != "--version" && arg != "--list-ports") {
            continue;
        }
        *command = arg == "--version" ? CliCommand::Version : CliCommand::ListPorts;
        // Compares texts, so repeating the same word is harmless, while "--version --list-ports"
        // is a clash named after the one that stands first.
        for (const std::string& other : args) {
            if (other != arg) {
                *error = Clash(arg, Shown(other));
                *command = CliCommand::UsageError;
                break;
            }
        }
        // True means that the command is decided, not that it is valid: after a clash it is
        // UsageError, and the caller returns it all the same.
        return true;
    }
    return false;
}

}  // namespace

// Starts from fresh defaults, so nothing of an earlier parse survives. After UsageError the
// options may be half filled, for example with the link set and the family refused, and only the
// error text is of use.
CliCommand ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error) {
    *options = CliOptions();
    // The trace switch may stand anywhere, in either spelling; the rest is the command.
    Arguments args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        // Taken out before anything else looks at the arguments, so no command has to know the
        // switch and --version still counts as standing alone.
        if (IsDebugSwitch(argv[i])) {
            options->Debug = true;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    // The initial value is never returned; FindInfoCommand sets it whenever it answers true.
    CliCommand info = CliCommand::Help;
    if (FindInfoCommand(args, &info, error)) {
        return info;
    }
    // Asked before the fleet, so "--scan --fleet FILE" is treated as a scan and ParseScan refuses
    // --fleet by name.
    if (std::find(args.begin(), args.end(), "--scan") != args.end()) {
        return ParseScan(args, options, error) ? CliCommand::Scan : CliCommand::UsageError;
    }
    if (IsIdentifyCommand(args)) {
        return ParseIdentifyOptions(args, &options->LinkText, &options->Link, error) ? CliCommand::Identify
                                                                                     : CliCommand::UsageError;
    }
    // Has to be known before the options are collected, since it selects the table rows that
    // apply: in "--jobs 4 --fleet FILE" the first option is valid only because of the second.
    const bool fleet = std::any_of(args.begin(), args.end(), IsFleetArgument);
    std::map<std::string, std::string> given;
    if (!CollectOptions(args, fleet ? ForFleet : ForDownload, &given, error)) {
        return CliCommand::UsageError;
    }
    // Must come before ApplyFleet, which copies it into the fleet's ReplaceExisting.
    options->AssumeYes = given.count("--yes") != 0;
    if (fleet) {
        return ApplyFleet(given, options, error) ? CliCommand::Fleet : CliCommand::UsageError;
    }
    // The link comes first: ApplyFamily builds on its checks, and if both would fail the user
    // reads about the link.
    if (!ApplyLink(given, options, error) || !ApplyFamily(given, options, error)) {
        return CliCommand::UsageError;
    }
    const auto name = given.find("--name");
    if (name != given.end()) {
        // Keeps "--name=" with an empty template apart from no --name at all.
        options->NameGiven = true;
        options->NameTemplate = name->second;
    }
    return CliCommand::Download;
}

std::string CliVersionText() {
    // The std::string at the front makes "+" a join; two plain literals cannot be added.
    return std::string("Ondravel - Version ") + ONDRAVEL_VERSION;
}

// One long literal with the SerialDeviceUsage text set in after "--serial DEVICE". That text has
// to end with a line break, as --max-speed follows directly. The defaults quoted, such as 8 and 32
// jobs or port 34000, are plain words here and must be changed by hand along with the values they
// describe.
std::string CliUsageText() {
    // Every line fits a terminal of 80 columns.
    return "Usage:\n"
           "  ondravel-cli [--debug] --serial DEVICE [--max-speed 19200|115200]\n"
           "               [--kazur|--vorne] [--records LIST] [--name TEMPLATE] [--yes]\n"
           "  ondravel-cli [--debug] --network HOST[:PORT] [--kazur|--vorne]\n"
           "               [--records LIST] [--name TEMPLATE] [--yes]\n"
           "  ondravel-cli [--debug] --identify (--serial DEVICE | --network HOST[:PORT])\n"
           "  ondravel-cli [--debug] --fleet FILE [--jobs N] [--out DIR] [--yes]\n"
           "               [--retry N] [--rerun REPORT] [--json]\n"
           "  ondravel-cli [--debug] --scan [TARGET ...] [--scan-file FILE] [--json]\n"
           "               [--write-fleet FILE [--yes]] [--jobs N]\n"
           "  ondravel-cli --list-ports | --help | --version\n"
           "\n"
           "Downloads the stored history of a UPS and saves it as files; prints each file\n"
           "written on standard output, one a line (messages go to standard error).\n"
           "\n"
           "  --debug, -debug        trace every frame on standard error and in\n"
           "                         debugdown.log (anywhere among the arguments)\n"
           "  --serial DEVICE        " +
           std::string(SerialDeviceUsage()) +
           "  --max-speed S          KAZUR: ask the UPS to move to S baud instead of 9600\n"
           "  --network HOST[:PORT]  a Linkar network adapter with Serial Network\n"
           "                         Tunneling: its numeric address, host name or\n"
           "                         [IPv6 address], and TCP port (default 34000)\n"
           "  --kazur, --vorne       the UPS's protocol family; left out, the UPS is\n"
           "                         identified first and downloaded as what answers\n"
           "  --identify             say what answers on the link (family, kind, serial\n"
           "                         number, model, firmware, speeds) without downloading;\n"
           "                         exit 0 when a UPS answered, 1 when none did\n"
           "  --records LIST         comma-separated kinds to fetch; KAZUR:\n"
           "                         events,data,config (default all); VORNE:\n"
           "                         history,memory (default both); an empty list\n"
           "                         fetches nothing\n"
           "  --name TEMPLATE        base name of the output files, default\n"
           "                         \"(SN)_[date]_[time]\" (KAZUR) or \"(QTV)_[date]_[time]\"\n"
           "                         (VORNE) in the current folder; \"(...)\" becomes the\n"
           "                         serial number (KAZUR) or QTV, \"[...\" the date and time\n"
           "  --yes                  replace existing output files without asking\n"
           "  --list-ports           print the serial devices present, one a line, and end\n"
           "  --fleet FILE           download every site the file lists (\"-\": standard\n"
           "                         input), one a line: NAME LINK [FAMILY] [RECORDS]\n"
           "                         [MAX-SPEED], separated by blanks, commas or\n"
           "                         semicolons; LINK as HOST, HOST:PORT, [IPv6]:PORT or\n"
           "                         serial:DEVICE, HOST a numeric address or a host\n"
           "                         name; FAMILY kazur or vorne (none: found out);\n"
           "                         RECORDS as --records; MAX-SPEED 19200 or 115200; a\n"
           "                         header line and \"#\" comments are skipped. Each\n"
           "                         site's files (and with --debug its trace) go into\n"
           "                         DIR/NAME/; the summary goes to standard output and\n"
           "                         DIR/fleet-report.csv\n"
           "  --retry N              fleet: try a site again up to N times (default 0)\n"
           "                         after no answer, a refused connection or a broken\n"
           "                         answer, pausing 5, 15, then 45 s\n"
           "  --rerun REPORT         fleet: run only the sites that REPORT (an earlier\n"
           "                         fleet-report.csv) gives as failed, interrupted, not\n"
           "                         started or not replaced; the others keep their row\n"
           "  --json                 fleet: also write DIR/fleet-report.json\n"
           "  --jobs N               fleet: at most N downloads at once (default 8); a\n"
           "                         serial device or a network adapter is never used by\n"
           "                         two at once\n"
           "  --out DIR              fleet: the folder of the sites' folders (default the\n"
           "                         current folder)\n"
           "  --scan [TARGET ...]    find the UPSs on every serial port present and on\n"
           "                         the adapters named: HOST, HOST:PORT, a range as\n"
           "                         10.1.2.0/24 (/16 at most) or 10.1.2.10-40, either\n"
           "                         with :PORT (default 34000), or serial:DEVICE; prints\n"
           "                         a table of what answered where (exit 0: a UPS found,\n"
           "                         1: none)\n"
           "  --scan-file FILE       scan: more targets, one a line; \"#\" starts a comment\n"
           "  --json                 scan: print every link probed as JSON instead\n"
           "  --write-fleet FILE     scan: write a --fleet file of the UPSs found, named by\n"
           "                         serial number (--yes replaces an existing FILE)\n"
           "  --jobs N               scan: at most N links probed at once (default 32;\n"
           "                         with --debug one at a time)\n"
           "\n"
           "A port or an adapter serves one download at a time: another download on it is\n"
           "refused at once (exit 3); downloads on different ones run side by side.\n"
           "Ctrl+C (SIGINT) or SIGTERM stops a download: its link is closed and the line\n"
           "\"Interrupted (download incomplete); files left: ...\" names the files it left\n"
           "incomplete. A fleet run then starts no further site and writes its report;\n"
           "a scan stops at once and tells what it found so far.\n"
           "\n"
           "Exit codes: 0 downloaded, every file written whole; 1 the download failed (a\n"
           "file not written among the reasons), or the port could not be opened or the\n"
           "adapter connected; 2 usage error (options that contradict each other among\n"
           "them) or unusable input (an output folder that cannot take the files); 3 the\n"
           "port or adapter is in use by another download, or another copy runs (a window\n"
           "program, a fleet run); 4 an existing file was not to be replaced (a fleet: a\n"
           "site's files of the same second existed; --yes replaces them); 129, 130 or\n"
           "143 interrupted by SIGHUP, SIGINT (Ctrl+C) or SIGTERM.\n";
}

}  // namespace ondravel

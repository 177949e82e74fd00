#pragma once
// The command line of ondravel-cli, read once for every command: a single download (which link,
// which family, which records, which name), a fleet run (which fleet file, how many at once, into
// which folder), or --help, --version, --list-ports. Any argument "--fleet" or "--fleet=FILE" makes it a
// fleet run, whose options are its own. Options that contradict each other are usage errors that name
// both. Parsing touches nothing outside the result, so a usage error leaves every file and lock alone.

#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "fleet/FleetRun.h"
#include "fleet/ScanRun.h"

namespace ondravel {

enum class CliCommand { Download, Fleet, Scan, Help, Version, ListPorts, Identify, UsageError };

// --scan's own options: the targets named (each read and checked), where else they come from, and
// what it prints and writes.
struct CliScanOptions {
    std::vector<ScanTarget> Targets;  // named on the command line
    std::string TargetFile;           // --scan-file
    bool Json = false;                // --json
    std::string FleetOut;             // --write-fleet
    int Jobs = ScanDefaultJobs;       // --jobs
};

struct CliOptions {
    bool Debug = false;                   // "-debug" or "--debug", anywhere among the arguments
    std::string LinkText;                 // the value of --serial or --network as given
    LinkTarget Link;                      // what it names
    UpsFamily Family = UpsFamily::Kazur;  // --kazur or --vorne
    bool FindFamily = false;              // neither given: the UPS is identified first
    DownloadChoices Records;              // --records, as the dialog would hold them
    bool NameGiven = false;
    std::string NameTemplate;
    bool AssumeYes = false;   // --yes, for either command
    std::string FleetFile;    // --fleet
    FleetOptions Fleet;       // --jobs, --out, --retry; its Debug and ReplaceExisting follow -debug and --yes
    std::string RerunReport;  // --rerun: the earlier report whose unfinished sites run again
    bool Json = false;        // --json: fleet-report.json beside the CSV
    CliScanOptions Scan;      // any argument "--scan" makes it a scan
};

// Fills `options` from the arguments. UsageError leaves the reason in `error`. Download has found one
// link and one family, or FindFamily.
CliCommand ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error);

// The text printed by --help.
std::string CliUsageText();

// "Ondravel - Version <the project's version>", printed by --version.
std::string CliVersionText();

}  // namespace ondravel

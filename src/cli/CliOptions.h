#pragma once
// The command line of ondravel-cli: which link, which family, which records, which name. Parsing
// touches nothing outside the result, so a usage error leaves every file and lock alone.

#include <string>

#include "app/DownloadContext.h"

enum class CliLink { None, Serial, Network };
enum class CliFamily { None, Kazur, Vorne };
enum class CliCommand { Download, Help, Version, ListPorts, UsageError };

struct CliOptions {
    bool Debug = false;  // "-debug" as the first argument
    CliLink Link = CliLink::None;
    CliFamily Family = CliFamily::None;
    DownloadChoices Choices;  // link and record choices, as the dialog would hold them
    bool NameGiven = false;
    std::string NameTemplate;
    bool AssumeYes = false;
};

// Fills `options` from the arguments. UsageError leaves the reason in `error`.
CliCommand ParseCliOptions(int argc, char** argv, CliOptions* options, std::string* error);

// The text printed by --help.
std::string CliUsageText();

// "Ondravel - Version <the project's version>", printed by --version.
std::string CliVersionText();

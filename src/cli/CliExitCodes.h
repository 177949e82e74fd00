#pragma once
// Exit codes of the command-line program; scripts rely on them.

#include "app/SingleInstance.h"

constexpr int ExitDownloaded = 0;      // the download ended without any error
constexpr int ExitDownloadFailed = 1;  // an error box, "Errors in records donwloaded!", or no link
constexpr int ExitUsage = 2;           // bad arguments, or input refused before anything was sent
constexpr int ExitAnotherCopy = ExitAlreadyRunning;  // 3: another copy holds the single-instance guard
constexpr int ExitNotReplaced = 4;                   // an existing output file was not to be replaced

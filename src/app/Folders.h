#pragma once
// The program folder, the common data folder and the data-folder rule.

#include <string>

constexpr char PathSeparator = '/';

// Sets ProgramFolder from the path of the running executable (/proc/self/exe on Linux).
void InitProgramFolder();

// Sets CommonDataFolder: $ONDRAVEL_COMMON_DATA when set and not empty, else "/var/tmp".
void InitCommonDataFolder();

// The folder of "config.bin" and "debugdown.log": "%s/Tavimo/" under CommonDataFolder when the
// version code is above 5, else ProgramFolder. Always ends with a separator.
std::string DataFolder();

// The data-folder rule for a given version code (DataFolder() uses the running system's code).
std::string DataFolderFor(int versionCode);

// Makes sure DataFolder() exists; a folder created here gets mode 0777 (whatever the umask) so every
// user can add to it. An existing folder is left untouched. Returns false when it cannot be made.
bool EnsureDataFolder();

// Creates `path` as an empty file with mode 0666 (whatever the umask) when no file of that name exists.
void CreateSharedFileIfMissing(const std::string& path);

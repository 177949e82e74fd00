#pragma once
// The program folder, the common data folder and the data-folder rule.

#include <cstddef>
#include <string>

namespace ondravel {

// --- portable (Folders.cpp) ---

// The folder of "config.bin" and "debugdown.log": "%s/Tavimo/" under CommonDataFolder when the
// version code is above 5, else ProgramFolder. Always ends with a separator.
std::string DataFolder();

// The data-folder rule for a given version code (DataFolder() uses the running system's code).
std::string DataFolderFor(int versionCode);

// Makes sure DataFolder() exists (see MakeSharedFolder). Returns false when it cannot be made.
bool EnsureDataFolder();

// What stands at DataFolder() now, read without making anything: nothing yet, a folder the program may
// use, or something it refuses (not a folder; on Windows also a folder IsTrustedDataFolder refuses: a
// link or junction, or one another user made). A refused data folder gets no settings and no trace, and
// the default output name lies in the user's documents folder instead.
enum class DataFolderState { Missing, Usable, Refused };
DataFolderState ReadDataFolderState();

// The one line that tells the user why the data folder `folder` is not used and what an administrator
// can do about it.
std::string DataFolderRefusedText(const std::string& folder);

// Where the last folder separator of `path` stands (any of PathSeparators), or npos.
size_t LastSeparator(const std::string& path);

// --- provided by Folders_<platform>.cpp ---

// The separator the program puts between folder and file names: '/' on POSIX, '\\' on Windows.
extern const char PathSeparator;
// Every character that separates folders in a typed name: "/" on POSIX; "\\" and "/" on Windows.
extern const char* const PathSeparators;

// Sets ProgramFolder from the path of the running executable (/proc/self/exe on Linux).
void InitProgramFolder();

// Sets CommonDataFolder: $ONDRAVEL_COMMON_DATA when set and not empty, else "/var/tmp" on Linux and the
// common application data folder on Windows.
void InitCommonDataFolder();

// What stands at `folder`: Missing, Usable (a folder MakeSharedFolder would take as it is) or Refused.
DataFolderState SharedFolderState(const std::string& folder);

// The user's own documents folder, without a trailing separator: $HOME on POSIX, the Documents folder
// on Windows; empty when the system cannot say.
std::string UserDocumentsFolder();

// Makes `folder` when it is missing, for every user whatever our umask (mode 1777 on POSIX: anyone may
// add files, only their owner may remove or replace them). An existing folder is left as it is, except
// that one of ours open to all gets the sticky bit. True when it exists as a folder afterwards; on
// Windows an existing one also has to pass IsTrustedDataFolder (FolderTrust.h), or it counts as a
// folder that cannot be made.
bool MakeSharedFolder(const std::string& folder);

// Creates `path` as an empty file with mode 0666 (whatever the umask) when no file of that name exists.
void CreateSharedFileIfMissing(const std::string& path);

}  // namespace ondravel

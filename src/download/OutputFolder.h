#pragma once
// The check every download makes of its output folder before it contacts anything, so that a folder
// that cannot take the files is found out at once rather than after the whole exchange.

#include <string>

namespace ondravel {

class DownloadUi;
class Trace;

extern const char* const NoSuchFolderFormat;       // "No such folder: %s"
extern const char* const NotAFolderFormat;         // "Not a folder: %s"
extern const char* const CannotWriteFolderFormat;  // "Cannot write in folder: %s (%s)"

// The folder part of an output name: the text before its last separator, "/" for a name right under
// the root, "." for a bare name.
std::string OutputFolderOf(const std::string& name);

// Empty when the folder of the output name `name` can take new files; otherwise the message that
// names the folder and the reason. The data folder is made first (with its shared access) when the
// name lies in it and it is missing, as on a machine where the program has not run yet; one that is
// refused (ReadDataFolderState) is not written into. The folder must exist, be a folder, and take a
// probe file that is created and removed at once.
std::string OutputFolderProblem(const std::string& name);

// OutputFolderProblem with the error box (caption "Kazur history donwload") and a trace line; false
// when the folder cannot be used.
bool CheckOutputFolder(const std::string& name, DownloadUi& ui, Trace& trace);

}  // namespace ondravel

#include "download/OutputFolder.h"

#include <cstring>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/Format.h"
#include "base/Trace.h"
#include "download/DownloadUi.h"

namespace ondravel {

const char* const NoSuchFolderFormat = "No such folder: %s";
const char* const NotAFolderFormat = "Not a folder: %s";
const char* const CannotWriteFolderFormat = "Cannot write in folder: %s (%s)";

namespace {

const char* const NotTrustedReason = "made by another user, or a link";

// The folder with every separator written as the platform's own and one at its end, for comparing
// it with the data folder.
std::string WithTrailingSeparator(std::string folder) {
    for (char& c : folder) {
        if (std::strchr(PathSeparators, c) != nullptr) {
            c = PathSeparator;
        }
    }
    if (folder.empty() || folder.back() != PathSeparator) {
        folder += PathSeparator;
    }
    return folder;
}

}  // namespace

std::string OutputFolderOf(const std::string& name) {
    const size_t separator = LastSeparator(name);
    if (separator == std::string::npos) {
        return ".";
    }
    return separator == 0 ? name.substr(0, 1) : name.substr(0, separator);
}

std::string OutputFolderProblem(const std::string& name) {
    const std::string folder = OutputFolderOf(name);
    // The data folder is made when missing; one found made by another user or as a link is not
    // written into, whatever its access says.
    if (WithTrailingSeparator(folder) == WithTrailingSeparator(DataFolder()) && !EnsureDataFolder() &&
        ReadDataFolderState() == DataFolderState::Refused && IsFolder(folder)) {
        return Format(CannotWriteFolderFormat, folder.c_str(), NotTrustedReason);
    }
    if (!IsFolder(folder)) {
        return Format(IsExistingFile(folder) ? NotAFolderFormat : NoSuchFolderFormat, folder.c_str());
    }
    const int reason = ProbeFolderWritable(folder);
    if (reason != 0) {
        return Format(CannotWriteFolderFormat, folder.c_str(), std::strerror(reason));
    }
    return std::string();
}

bool CheckOutputFolder(const std::string& name, DownloadUi& ui, Trace& trace) {
    const std::string problem = OutputFolderProblem(name);
    if (problem.empty()) {
        return true;
    }
    trace.Format("\nFile Error: %s", problem.c_str());
    ui.ShowMessageBox(problem.c_str(), DownloadCaption, MessageIcon::Error);
    return false;
}

}  // namespace ondravel

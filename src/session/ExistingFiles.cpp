/*
 * Finds the files a download would write to, asks about them and removes them. One search tests a
 * few exact paths; the other lists a folder and matches its entries against a pattern cut from the
 * stamped name, because the serial number inside the name may not be known yet. Both results are
 * meant for AskReplaceEach. RemoveSameSecondFiles asks nothing itself, so it must run only after
 * every answer was Yes.
 */
#include "session/ExistingFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Folders.h"
#include "base/Format.h"
#include "base/PathText.h"
#include "download/DownloadUi.h"
#include "download/FileNaming.h"

namespace ondravel {

namespace {

constexpr const char* ReplaceQuestion = "%s: File already exist! Do you want replace it?";

// What a download of `stamped` would name its files, as the text that stands before the serial number
// in the file name and the text after it (the extension not included).
struct NamePattern {
    std::string folder;  // up to and including the last separator; empty for a bare name
    std::string before;
    std::string after;
};

NamePattern PatternOf(const std::string& stamped) {
    const MarkedName marked = SplitAtMarker(stamped);
    // Cuts the part before the marker into folder and name. For "out/ab" the last separator is at
    // 3, so start is 4, the folder "out/" and the name part "ab". Without a separator start is 0
    // and the folder stays empty.
    const size_t separator = LastSeparator(marked.Prefix);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return {marked.Prefix.substr(0, start), marked.Prefix.substr(start), marked.Rest};
}

bool IsOutputName(const std::string& name, const NamePattern& pattern, const FamilyFiles& files) {
    const auto matches = [&](const char* extension) {
        const std::string after = pattern.after + extension;
        // The length test must come first: it keeps the subtractions below from wrapping and the
        // two parts from overlapping. With "ab_" before and "_1.his" after, the 12 characters of
        // "ab_QTV_1.his" pass the minimum of 9 and leave "QTV" as the serial.
        if (name.size() < pattern.before.size() + after.size() ||
            name.compare(0, pattern.before.size(), pattern.before) != 0 ||
            name.compare(name.size() - after.size(), after.size(), after) != 0) {
            return false;
        }
        const std::string serial =
            name.substr(pattern.before.size(), name.size() - pattern.before.size() - after.size());
        // Only the length of a serial number is tested, so an empty one matches as well.
        return files.SerialInName ? serial.size() <= LongestSerial : serial == "QTV";
    };
    return std::any_of(files.Extensions, files.Extensions + files.Count, matches);
}

}  // namespace

std::vector<std::string> ExistingAsGiven(const std::string& text, const FamilyFiles& files) {
    std::vector<std::string> found;
    // AskedAsGiven counts from the front of Extensions, so the order of the family's table decides
    // which extensions are asked about here.
    for (size_t i = 0; i < files.AskedAsGiven; ++i) {
        const std::string path = text + files.Extensions[i];
        if (IsExistingFile(path)) {
            found.push_back(path);
        }
    }
    return found;
}

std::vector<std::string> ExistingSameSecondFiles(const std::string& stamped, const FamilyFiles& files) {
    const NamePattern pattern = PatternOf(stamped);
    std::vector<std::string> found;
    std::error_code error;
    // A bare name is searched for in the current folder, but "." is used only for the listing: the
    // paths returned keep the empty folder and so match the download's own names.
    std::filesystem::directory_iterator entries(PathFromText(pattern.folder.empty() ? "." : pattern.folder),
                                                error);
    // A folder that cannot be listed counts as holding no files, so no question is asked.
    if (error) {
        return found;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = TextOfPath(entry.path().filename());
        std::error_code typeError;
        // symlink_status looks at the link itself, so a link to a folder is not taken for a folder
        // and is still found.
        const std::filesystem::file_status status = entry.symlink_status(typeError);
        if (!typeError && !std::filesystem::is_directory(status) && IsOutputName(name, pattern, files)) {
            found.push_back(pattern.folder + name);
        }
    }
    // A directory iterator gives its entries in no fixed order; sorting makes the order of the
    // questions repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool AskReplaceEach(const std::vector<std::string>& paths, DownloadUi& ui, std::string* kept) {
    // An empty list asks nothing and counts as a Yes.
    for (const std::string& path : paths) {
        if (!ui.AskYesNo(Format(ReplaceQuestion, path.c_str()).c_str(), DownloadCaption)) {
            if (kept != nullptr) {
                *kept = path;
            }
            return false;
        }
    }
    return true;
}

bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed) {
    for (const std::string& path : paths) {
        std::error_code error;
        // A file that has vanished since the search sets no error, so it counts as removed. After
        // a real failure, the files earlier in the list are already gone.
        std::filesystem::remove(PathFromText(path), error);
        if (error) {
            *failed = path;
            return false;
        }
    }
    return true;
}

}  // namespace ondravel

/*
 * Finds and removes the files that a download under a given stamped name would append to.
 * ExistingSameSecondFiles splits the stamped name around its marker, scans the folder it names and
 * keeps the entries whose names fit the remaining parts. The paths it returns carry that same
 * folder text, so RemoveSameSecondFiles can take the list as it stands.
 */
#include "session/SameSecondFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/FileNaming.h"
#include "app/Folders.h"
#include "app/PathText.h"

namespace ondravel {

namespace {

const char* const KazurExtensions[] = {".khe", ".khd", ".kcf", ".vhe", ".vhd", ".vcd"};
const char* const VorneExtensions[] = {".his", ".ram"};

// What a download of `stamped` would name its files, as the text that stands before the serial number
// in the file name and the text after it (the extension not included).
struct NamePattern {
    std::string folder;  // up to and including the last separator; empty for a bare name
    std::string before;
    std::string after;
};

// With "out/ab_" before the marker, start is 4: the folder is "out/" and `before` is "ab_".
NamePattern PatternOf(const std::string& stamped) {
    const MarkedName marked = SplitAtMarker(stamped);
    const size_t separator = LastSeparator(marked.Prefix);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return {marked.Prefix.substr(0, start), marked.Prefix.substr(start), marked.Rest};
}

bool IsOutputName(const std::string& name, const NamePattern& pattern, bool kazur) {
    const auto matches = [&](const char* extension) {
        const std::string after = pattern.after + extension;
        // The length test comes first: it keeps the subtractions below from wrapping around and
        // the leading and trailing text from overlapping in a short name.
        if (name.size() < pattern.before.size() + after.size() ||
            name.compare(0, pattern.before.size(), pattern.before) != 0 ||
            name.compare(name.size() - after.size(), after.size(), after) != 0) {
            return false;
        }
        const std::string serial =
            name.substr(pattern.before.size(), name.size() - pattern.before.size() - after.size());
        // For KAZUR only the length counts, so an empty serial number matches too.
        return kazur ? serial.size() <= LongestSerial : serial == "QTV";
    };
    return kazur ? std::any_of(std::begin(KazurExtensions), std::end(KazurExtensions), matches)
                 : std::any_of(std::begin(VorneExtensions), std::end(VorneExtensions), matches);
}

}  // namespace

std::vector<std::string> ExistingSameSecondFiles(const std::string& stamped, bool kazur) {
    const NamePattern pattern = PatternOf(stamped);
    std::vector<std::string> found;
    std::error_code error;
    // A bare name is looked up in the current directory, yet its results stay bare because the
    // empty folder is what gets prefixed.
    std::filesystem::directory_iterator entries(PathFromText(pattern.folder.empty() ? "." : pattern.folder),
                                                error);
    // A folder that cannot be opened, such as a missing one, gives the same empty list as one
    // without matches.
    if (error) {
        return found;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = TextOfPath(entry.path().filename());
        std::error_code typeError;
        // The status is that of the link itself, so a dangling link or one to a folder is still
        // listed.
        const std::filesystem::file_status status = entry.symlink_status(typeError);
        if (!typeError && !std::filesystem::is_directory(status) && IsOutputName(name, pattern, kazur)) {
            found.push_back(pattern.folder + name);
        }
    }
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed) {
    for (const std::string& path : paths) {
        std::error_code error;
        std::filesystem::remove(PathFromText(path), error);
        // A file that is already gone sets no error and counts as removed. After a failure the
        // earlier paths stay removed and the later ones are untouched.
        if (error) {
            *failed = path;
            return false;
        }
    }
    return true;
}

}  // namespace ondravel

/*
 * Finds the files that a download stamped with the same second would append to, and removes them
 * once the caller has agreed. The search matches the end of each name only, and its list is what
 * the removal takes.
 */
#include "session/SameSecondFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/PathText.h"

namespace ondravel {

namespace {

const char* const KazurExtensions[] = {".khe", ".khd", ".kcf", ".vhe", ".vhd", ".vcd"};
const char* const VorneExtensions[] = {".his", ".ram"};

bool EndsWith(const std::string& text, const std::string& end) {
    // The length test comes first, as the subtraction would wrap round for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsOutputName(const std::string& name, const std::string& tail, bool kazur) {
    const auto matches = [&](const char* extension) { return EndsWith(name, tail + extension); };
    return kazur ? std::any_of(std::begin(KazurExtensions), std::end(KazurExtensions), matches)
                 : std::any_of(std::begin(VorneExtensions), std::end(VorneExtensions), matches);
}

}  // namespace

std::vector<std::string> ExistingSameSecondFiles(const std::string& folder, const std::string& tail,
                                                 bool kazur) {
    std::vector<std::string> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(PathFromText(folder), error);
    // A folder that cannot be opened counts as one without such files.
    if (error) {
        return found;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = TextOfPath(entry.path().filename());
        std::error_code typeError;
        // The status is the link's own, so a link to a folder or to nothing is still found.
        const std::filesystem::file_status status = entry.symlink_status(typeError);
        if (!typeError && !std::filesystem::is_directory(status) && IsOutputName(name, tail, kazur)) {
            found.push_back(TextOfPath(entry.path()));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed) {
    for (const std::string& path : paths) {
        std::error_code error;
        std::filesystem::remove(PathFromText(path), error);
        // A file that has vanished since the search sets no error and counts as removed.
        if (error) {
            *failed = path;
            return false;
        }
    }
    return true;
}

}  // namespace ondravel

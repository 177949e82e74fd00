/*
 * InterruptedDownloadText picks its sentence by whether any path was left, and has FileNames
 * reduce the paths to bare names.
 */
#include "fleet/InterruptedText.h"

#include "base/PathText.h"

namespace ondravel {

std::string FileNames(const std::vector<std::string>& paths) {
    std::string names;
    for (const std::string& path : paths) {
        // The paths "/a/x.his" and "/a/y.his" give "x.his y.his".
        names += (names.empty() ? "" : " ") + TextOfPath(PathFromText(path).filename());
    }
    return names;
}

std::string InterruptedDownloadText(const std::vector<std::string>& paths) {
    return paths.empty() ? "Interrupted before any file was written"
                         : "Interrupted (download incomplete); files left: " + FileNames(paths);
}

}  // namespace ondravel

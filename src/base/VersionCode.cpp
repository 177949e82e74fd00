#include "base/VersionCode.h"

namespace ondravel {

namespace {

constexpr int Unclassified = 99;

// Codes of the 6.x and 10.0 releases: workstation first, server second.
struct Release {
    unsigned major;
    unsigned minor;
    int workstation;
    int server;
};

constexpr Release NtReleases[] = {
    {5, 0, 3, 3}, {5, 1, 4, 4},   {5, 2, 5, 5},   {6, 0, 6, 8},
    {6, 1, 7, 9}, {6, 2, 10, 11}, {6, 3, 12, 13}, {10, 0, 14, 15},
};

}  // namespace

int ClassifyWindowsVersion(bool queryOk, unsigned platformId, unsigned major, unsigned minor, bool extendedOk,
                           unsigned productType) {
    if (!queryOk) {
        return 0;
    }
    if (platformId == PlatformWin9x) {
        return 1;
    }
    if (platformId != PlatformNt) {
        return 0;
    }
    if (major <= 4) {
        return 2;
    }
    // Without the extended query the product type is unknown; the workstation code is the answer.
    const bool server = extendedOk && productType != ProductWorkstation;
    for (const Release& release : NtReleases) {
        if (release.major == major && release.minor == minor) {
            return server ? release.server : release.workstation;
        }
    }
    return Unclassified;
}

}  // namespace ondravel

#pragma once

namespace ondravel {

// Classification of the running system's version; only "above 5" matters to the rest of the program.

// Pure classification by the version table: codes 0..15 and 99.
int ClassifyWindowsVersion(bool queryOk, unsigned platformId, unsigned major, unsigned minor, bool extendedOk,
                           unsigned productType);

// The values of the version query that the classification reads.
constexpr unsigned PlatformWin9x = 1;
constexpr unsigned PlatformNt = 2;
constexpr unsigned ProductWorkstation = 1;

// The code for the running system (VersionCode_<platform>.cpp). On Linux 99 (an unclassified newer system),
// so the data files go to the common data folder.
int GetWindowsVersionCode();

}  // namespace ondravel

#pragma once
// The output files a download would write in this second, found before it starts: the files are
// named "<serial>_<stamp>.<ext>" and appended to record by record, so a run in the same second as an
// earlier one would add to that run's files. The serial number that leads the name is known only once
// the UPS has answered; in a folder of the download's own (a fleet's site) any leading part counts.

#include <string>
#include <vector>

namespace ondravel {

// Files in `folder` whose names end in `tail` (the stamped name's part after the serial number, such
// as "_240705_14h03m09") and one of the extensions the family's downloads write (KAZUR: .khe .khd
// .kcf .vhe .vhd .vcd; VORNE: .his .ram), in name order. Links under such names count too.
std::vector<std::string> ExistingSameSecondFiles(const std::string& folder, const std::string& tail,
                                                 bool kazur);

// Removes the files so that the download writes them anew. A link under a name is removed itself,
// never what it points to (emptying in place would follow it). False, with the path in `failed`, for
// the first that could not be removed.
bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed);

}  // namespace ondravel

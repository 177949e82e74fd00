#pragma once
// The output files a download would write in this second, found before it starts: the files are
// named from the stamped base name and appended to record by record, so a run in the same second as an
// earlier one would add to that run's files. A KAZUR serial number is known only once the UPS has
// answered, so any text that a serial number could be counts in its place.

#include <string>
#include <vector>

namespace ondravel {

// The existing files that the download of the stamped base name `stamped` could write: in its folder,
// named as ComposeFileName names them (FileNaming.h) with any serial number of up to 15 characters
// (KAZUR) or "QTV" (VORNE) between the parts around the marker, followed by one of the extensions the
// family's downloads write (KAZUR: .khe .khd .kcf .vhe .vhd .vcd; VORNE: .his .ram). Each is given as
// the download names it (the folder as in `stamped`), in name order. Links under such names count too;
// folders do not.
std::vector<std::string> ExistingSameSecondFiles(const std::string& stamped, bool kazur);

// Removes the files so that the download writes them anew. A link under a name is removed itself,
// never what it points to (emptying in place would follow it). False, with the path in `failed`, for
// the first that could not be removed.
bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed);

}  // namespace ondravel

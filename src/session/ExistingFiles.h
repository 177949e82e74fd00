#pragma once
// The output files already there that a download could write, and the one rule for them: each is
// asked about ("%s: File already exist! Do you want replace it?", caption "Kazur history donwload"),
// in order, and the first No stops the download. They are looked for twice: under the name as given,
// before the stamp; then, once the name is stamped, the files of this second. The files are named
// from the stamped base name and appended to record by record, so a run in the same second as an
// earlier one would add to that run's files. A KAZUR serial number is known only once the UPS has
// answered, so any text that a serial number could be counts in its place. The family's extensions
// come from its own table (FamilyFiles, FileNaming.h).

#include <string>
#include <vector>

#include "download/FileNaming.h"

namespace ondravel {

class DownloadUi;

// The existing files `text` + each extension the family asks about under the name as given, in its
// table's order. Folders are not files.
std::vector<std::string> ExistingAsGiven(const std::string& text, const FamilyFiles& files);

// The existing files that the download of the stamped base name `stamped` could write: in its folder,
// named as ComposeFileName names them (FileNaming.h) with any serial number of up to 15 characters
// (SerialInName) or "QTV" between the parts around the marker, followed by one of the extensions the
// family's downloads write. Each is given as the download names it (the folder as in `stamped`), in
// name order. Links under such names count too; folders do not.
std::vector<std::string> ExistingSameSecondFiles(const std::string& stamped, const FamilyFiles& files);

// Asks about each of `paths` in turn. False at the first No, with that path in `kept` when given.
bool AskReplaceEach(const std::vector<std::string>& paths, DownloadUi& ui, std::string* kept = nullptr);

// Removes the files so that the download writes them anew. A link under a name is removed itself,
// never what it points to (emptying in place would follow it). False, with the path in `failed`, for
// the first that could not be removed.
bool RemoveSameSecondFiles(const std::vector<std::string>& paths, std::string* failed);

}  // namespace ondravel

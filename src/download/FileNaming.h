#pragma once
// Output file naming: the family templates, the family switch, the families' file tables, the date
// and time stamp, and ComposeFileName, which puts the serial number (or "QTV") in place of the marker.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace ondravel {

extern const char* const KazurTemplate;  // "(SN)_[date]_[time]"
extern const char* const VorneTemplate;  // "(QTV)_[date]_[time]"

// The default base name: "%s/Tavimo/(SN)_[date]_[time]" under CommonDataFolder when the version code
// is above 5, else "%s(SN)_[date]_[time]" with ProgramFolder. A refused data folder (ReadDataFolderState)
// is never the default: the name then lies in the user's documents folder.
std::string DefaultBaseName();

// The folder the file dialog starts in: CommonDataFolder itself (code above 5), else ProgramFolder; the
// user's documents folder when the data folder is refused.
std::string FileDialogFolder();

// The files one family's downloads write, each family's table given by the family itself
// (kazur/KazurFiles.h, vorne/VorneFiles.h): every extension once, and how the files are named.
struct FamilyFiles {
    const char* const* Extensions;  // every extension the family's downloads write
    size_t Count;
    // The first so many, in this order, are the files asked about under the name as given, before the
    // stamp (the others come of a protocol the name as given has never been used for).
    size_t AskedAsGiven;
    bool SerialInName;     // the marker becomes the UPS's serial number; else "QTV"
    const char* Template;  // the name a switch to the family puts after the folder (KazurTemplate, ...)
};

// The family switch: everything up to and including the last "/" of `text`, then the template of
// `files`; `text` unchanged when it holds no "/".
std::string ReplaceTemplate(const std::string& text, const FamilyFiles& files);

// The stamp "%02u%02u%02u_%02uh%02um%02u" of `now` replaces everything from the file name's first "["
// on (a "[" in a folder is not looked at); without one it is appended with two underscores in front.
// At most 255 characters are kept.
std::string StampBaseName(const std::string& text, const std::tm& now);

// A base name cut around its marker, as ComposeFileName puts the serial number between the parts.
struct MarkedName {
    std::string Prefix;  // the folder and the file name's text before its first "(" (or else its first "_")
    std::string Rest;    // after the ")" that closes it (after the "(" when none does; after the "_")
};
// The markers are looked for in the file name only, after the last separator (Folders.h): the folder
// is used as the user chose it. A file name with neither marker: all of `name` is the prefix.
MarkedName SplitAtMarker(const std::string& name);

// Rewrites the 256-byte base name in place: SplitAtMarker's prefix, then the serial number
// (identification bytes 7..21, at most 15 characters, ending at a NUL) or "QTV", as `files` name
// their files, then its rest.
// The serial number is outside input that becomes part of a path: every "/", "\" and control byte in it
// becomes "_".
void ComposeFileName(char* baseName, const uint8_t* ident, const FamilyFiles& files);

// The longest serial number ComposeFileName puts into a name.
constexpr size_t LongestSerial = 15;

// True when the stamped base name, composed as `files` name their files (with a serial number of 15
// characters, or "QTV"), leaves room in the 199-character output file name for a 4-character extension.
bool BaseNameFits(const char* baseName, const FamilyFiles& files);

}  // namespace ondravel

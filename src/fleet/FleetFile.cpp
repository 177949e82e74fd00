#include "fleet/FleetFile.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "download/ChoiceText.h"
#include "fleet/FleetReport.h"

namespace ondravel {

namespace {

constexpr size_t SiteNameLimit = 64;
const char* const SiteNameRule =
    "1 to 64 characters, each an ASCII letter (A-Z, a-z), a digit (0-9), '.', '-' or '_'; not beginning "
    "with '.' or '-', not ending with '.'; not a Windows device name (CON, PRN, AUX, NUL, CONIN$, "
    "CONOUT$, COM0-COM9, LPT0-LPT9, with any extension) nor fleet-report.csv";
// Editors and spreadsheets on Windows (PowerShell 5's Out-File -Encoding utf8, "CSV UTF-8") begin a
// UTF-8 file with this mark; it is not part of the first line.
const char* const Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The lambda takes unsigned char because std::tolower is undefined for the negative values that
// bytes above 0x7F have where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Windows gives these names (with any extension) to devices, in every folder.
bool IsWindowsDeviceName(const std::string& name) {
    // Cuts at the first dot, so "NUL.tar.gz" gives "nul"; without a dot, find returns npos and the
    // whole name is kept.
    const std::string stem = Lower(name.substr(0, name.find('.')));
    static const char* const fixed[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : fixed) {
        if (stem == device) {
            return true;
        }
    }
    // The length test comes first so that stem[3] exists. "com1" matches, while "com10" has five
    // characters and counts as an ordinary name.
    return stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
           std::isdigit(static_cast<unsigned char>(stem[3]));
}

// How the fields of a file's lines are set apart, chosen once per file from its first line that is
// not blank or a comment.
enum class Separator { Blanks, Comma, Semicolon };

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Trimmed(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// The line without its comment: "#" outside quotes starts one.
std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Spaces and tabs between fields; blanks beside a comma are dropped first, so "events, data" is one
// field as "events,data" is.
std::vector<std::string> BlankFields(const std::string& line) {
    std::string joined;
    for (size_t i = 0; i < line.size(); ++i) {
        if (IsBlank(line[i])) {
            size_t next = i;
            while (next < line.size() && IsBlank(line[next])) {
                ++next;
            }
            const bool besideComma =
                (!joined.empty() && joined.back() == ',') || (next < line.size() && line[next] == ',');
            if (!besideComma) {
                joined += ' ';
            }
            i = next - 1;
        } else {
            joined += line[i];
        }
    }
    std::vector<std::string> fields;
    std::string field;
    for (char c : joined) {
        if (c == ' ') {
            if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            }
        } else {
            field += c;
        }
    }
    if (!field.empty()) {
        fields.push_back(field);
    }
    return fields;
}

// A spreadsheet's line: fields between separators, each trimmed, a field in double quotes may hold
// the separator ("events,data") and a doubled quote stands for one. Empty fields are kept: an empty
// cell is a field not given.
std::vector<std::string> SeparatedFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && Trimmed(field).empty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            fields.push_back(Trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(Trimmed(field));
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();  // a spreadsheet's empty cells at the line's end
    }
    return fields;
}

// A separator is the file's when the line's first field, cut at it, holds no blank: "north,10.0.0.5"
// and "north; 10.0.0.5", but not the records of "north 10.0.0.5 kazur events,data".
Separator ChooseSeparator(const std::string& line) {
    for (const auto& [c, separator] : {std::pair<char, Separator>{';', Separator::Semicolon},
                                       std::pair<char, Separator>{',', Separator::Comma}}) {
        const size_t at = line.find(c);
        if (at == std::string::npos) {
            continue;
        }
        const std::string first = Trimmed(line.substr(0, at));
        const bool header = Lower(first) == "site name";  // a header's first column may hold a blank
        if (!first.empty() && (first.find_first_of(" \t") == std::string::npos || header)) {
            return separator;
        }
    }
    return Separator::Blanks;
}

std::vector<std::string> Fields(const std::string& line, Separator separator) {
    switch (separator) {
        case Separator::Comma:
            return SeparatedFields(line, ',');
        case Separator::Semicolon:
            return SeparatedFields(line, ';');
        case Separator::Blanks:
            break;
    }
    return BlankFields(line);
}

// A first line that names the columns, as a spreadsheet's export has: "name,link,family,...".
bool IsHeader(const std::vector<std::string>& fields) {
    static const char* const firsts[] = {"name", "site", "site name", "sitename"};
    static const char* const seconds[] = {"link", "address", "host", "adapter", "port", "connection"};
    if (fields.size() < 2) {
        return false;
    }
    const std::string first = Lower(fields[0]);
    const std::string second = Lower(fields[1]);
    const auto named = [](const std::string& field, const auto& words) {
        return std::any_of(std::begin(words), std::end(words),
                           [&field](const char* word) { return field == word; });
    };
    return named(first, firsts) && named(second, seconds);
}

bool IsPortNumber(const std::string& text) {
    // At most nine digits reach std::stol, so the value fits even a 32-bit long and the call
    // cannot throw.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
           std::stol(text) >= 1 && std::stol(text) <= 65535;
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool ApplyLink(const std::string& link, FleetSite* site, std::string* error) {
    site->LinkText = link;
    const std::string bad = "bad link '" + ShownText(link) +
                            "' (an address as in 10.20.0.15 or 10.20.0.15:34001, a host name as in "
                            "ups-plant3.example:34001, [IPv6]:PORT, or serial:DEVICE)";
    switch (ReadLinkText(link, &site->Link)) {
        case LinkTextError::NoDevice:
            *error = "serial: needs a device, as in serial:/dev/ttyUSB0";
            return false;
        case LinkTextError::LeadingZero:
            *error = LeadingZeroText(ShownText(site->Link.Host));
            return false;
        case LinkTextError::NoAddress:
        case LinkTextError::BadAddress:
            *error = bad;
            return false;
        case LinkTextError::None:
            break;
    }
    if (site->Link.Way != LinkWay::Network) {
        return true;
    }
    const bool bracketed = !link.empty() && link[0] == '[';
    const bool address = bracketed || IsDottedQuad(site->Link.Host) || IsHostName(site->Link.Host);
    if (!address || !IsPortNumber(site->Link.PortText)) {
        *error = bad;
        return false;
    }
    return true;
}

bool ApplyMaxSpeed(const std::string& speed, FleetSite* site, std::string* error) {
    if (speed != "19200" && speed != "115200") {
        *error = "max-speed must be 19200 or 115200, not '" + ShownText(speed) + "'";
        return false;
    }
    if (site->Link.Way == LinkWay::Network) {
        *error = "max-speed " + speed + " applies to serial links only";
        return false;
    }
    if (!site->FindFamily && site->Family == UpsFamily::Vorne) {
        *error = "max-speed " + speed + " does not go with vorne: a VORNE UPS is spoken to at 9600 baud";
        return false;
    }
    site->Link.BaudrateIndex = speed == "19200" ? 0 : 1;
    site->Link.MaxSpeed = true;
    return true;
}

// The records as --records takes them, in any letter case and with blanks after the commas.
std::string RecordWords(const std::string& field) {
    std::string words;
    for (char c : Lower(field)) {
        if (!IsBlank(c)) {
            words += c;
        }
    }
    return words;
}

// NAME LINK [FAMILY] [RECORDS] [MAX-SPEED]; an empty field (a spreadsheet's empty cell) is one not
// given. Without a family, the UPS is identified first and downloaded as the family found.
bool ParseSite(const std::vector<std::string>& fields, FleetSite* site, std::string* error) {
    if (fields.size() < 2 || fields[1].empty()) {
        *error = "a link is needed after the site name";
        return false;
    }
    if (fields.size() > 5) {
        *error = "too many fields (name, link, family, records, max-speed)";
        return false;
    }
    site->Name = fields[0];
    if (!IsSafeSiteName(site->Name)) {
        *error = "site name '" + ShownText(site->Name) + "' cannot be a folder name: " + SiteNameRule;
        return false;
    }
    if (!ApplyLink(fields[1], site, error)) {
        return false;
    }
    const std::string family = fields.size() > 2 ? Lower(fields[2]) : std::string();
    if (family.empty()) {
        site->FindFamily = true;
    } else if (family == "kazur" || family == "vorne") {
        site->Family = family == "kazur" ? UpsFamily::Kazur : UpsFamily::Vorne;
    } else {
        *error = "unknown family '" + ShownText(fields[2]) + "' (kazur or vorne, or none to find it out)";
        return false;
    }
    std::string records;
    std::string speed;
    for (size_t i = 3; i < fields.size(); ++i) {
        std::string& slot = AllDigits(fields[i]) ? speed : records;
        if (fields[i].empty()) {
            continue;
        }
        if (!slot.empty()) {
            *error = "too many fields (name, link, family, records, max-speed)";
            return false;
        }
        slot = fields[i];
    }
    if (!records.empty() && site->FindFamily) {
        *error = "records '" + ShownText(records) + "' need a family before them (kazur or vorne)";
        return false;
    }
    if (!records.empty() && !ApplyRecords(RecordWords(records), site->Family, &site->Records, error)) {
        return false;
    }
    return speed.empty() || ApplyMaxSpeed(speed, site, error);
}

}  // namespace

bool IsSafeSiteName(const std::string& name) {
    // Refusing an empty name first makes name[0] here and name.back() below valid.
    if (name.empty() || name.size() > SiteNameLimit || name[0] == '.' || name[0] == '-') {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') {
            return false;
        }
    }
    // A name ending in "." or the report's name would be taken for another file on some systems.
    return name.back() != '.' && !IsWindowsDeviceName(name) && Lower(name) != Lower(FleetReportFileName);
}

bool ParseFleetFile(const std::string& text, std::vector<FleetSite>* sites, std::string* error) {
    sites->clear();
    error->clear();
    std::vector<std::string> reasons;
    std::set<std::string> names;  // folder names compare without case on Windows
    std::istringstream in(text.rfind(Utf8ByteOrderMark, 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    bool chosen = false;
    Separator separator = Separator::Blanks;
    while (std::getline(in, line)) {
        ++number;
        const std::string content = WithoutComment(line);
        if (Trimmed(content).empty()) {
            continue;
        }
        if (!chosen) {
            separator = ChooseSeparator(content);
        }
        const std::vector<std::string> fields = Fields(content, separator);
        if (fields.empty()) {
            continue;
        }
        if (!chosen) {
            chosen = true;
            if (IsHeader(fields)) {
                continue;
            }
        }
        FleetSite site;
        site.Line = number;
        std::string reason;
        if (!ParseSite(fields, &site, &reason)) {
            reasons.push_back("line " + std::to_string(number) + ": " + reason);
            continue;
        }
        if (!names.insert(Lower(site.Name)).second) {
            reasons.push_back("line " + std::to_string(number) + ": site name '" + ShownText(site.Name) +
                              "' given twice");
            continue;
        }
        sites->push_back(site);
    }
    if (reasons.empty() && sites->empty()) {
        reasons.push_back("the fleet file lists no site");
    }
    for (const std::string& reason : reasons) {
        *error += (error->empty() ? "" : "\n") + reason;
    }
    if (!reasons.empty()) {
        sites->clear();
        return false;
    }
    return true;
}

}  // namespace ondravel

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

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Windows gives these names (with any extension) to devices, in every folder.
bool IsWindowsDeviceName(const std::string& name) {
    const std::string stem = Lower(name.substr(0, name.find('.')));
    static const char* const fixed[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* device : fixed) {
        if (stem == device) {
            return true;
        }
    }
    return stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
           std::isdigit(static_cast<unsigned char>(stem[3]));
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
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

bool IsPortNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
           std::stol(text) >= 1 && std::stol(text) <= 65535;
}

bool ApplyLink(const std::string& link, FleetSite* site, std::string* error) {
    site->LinkText = link;
    switch (ReadLinkText(link, &site->Link)) {
        case LinkTextError::NoDevice:
            *error = "serial: needs a device, as in serial:/dev/ttyUSB0";
            return false;
        case LinkTextError::LeadingZero:
            *error = LeadingZeroText(ShownText(site->Link.Host));
            return false;
        case LinkTextError::NoAddress:
        case LinkTextError::None:
            break;
    }
    if (site->Link.Way == LinkWay::Network &&
        (!IsDottedQuad(site->Link.Host) || !IsPortNumber(site->Link.PortText))) {
        *error = "bad link '" + ShownText(link) +
                 "' (a numeric address, as in 10.20.0.15 or 10.20.0.15:34001, or serial:DEVICE)";
        return false;
    }
    return true;
}

bool ParseSite(const std::vector<std::string>& fields, FleetSite* site, std::string* error) {
    if (fields.size() < 2) {
        *error = "a link is needed after the site name";
        return false;
    }
    if (fields.size() < 3) {
        *error = "a family is needed after the link (kazur or vorne)";
        return false;
    }
    if (fields.size() > 4) {
        *error = "too many fields (name, link, family, records)";
        return false;
    }
    site->Name = fields[0];
    if (!IsSafeSiteName(site->Name)) {
        *error = "site name '" + ShownText(site->Name) + "' cannot be a folder name: " + SiteNameRule;
        return false;
    }
    if (fields[2] != "kazur" && fields[2] != "vorne") {
        *error = "unknown family '" + ShownText(fields[2]) + "' (kazur or vorne)";
        return false;
    }
    site->Family = fields[2] == "kazur" ? UpsFamily::Kazur : UpsFamily::Vorne;
    return ApplyLink(fields[1], site, error) &&
           (fields.size() < 4 || ApplyRecords(fields[3], site->Family, &site->Records, error));
}

}  // namespace

bool IsSafeSiteName(const std::string& name) {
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
    std::set<std::string> names;  // folder names compare without case on Windows
    std::istringstream in(text.rfind(Utf8ByteOrderMark, 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> fields = Fields(line.substr(0, line.find('#')));
        if (fields.empty()) {
            continue;
        }
        FleetSite site;
        site.Line = number;
        std::string reason;
        if (!ParseSite(fields, &site, &reason)) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        if (!names.insert(Lower(site.Name)).second) {
            *error =
                "line " + std::to_string(number) + ": site name '" + ShownText(site.Name) + "' given twice";
            return false;
        }
        sites->push_back(site);
    }
    if (sites->empty()) {
        *error = "the fleet file lists no site";
        return false;
    }
    return true;
}

}  // namespace ondravel

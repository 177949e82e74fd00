#pragma once
// The fleet file, as teams keep their inventories: one site a line, the fields separated by blanks
// (spaces or tabs), by commas or by semicolons, chosen once for the file by its first line (a
// spreadsheet's "CSV UTF-8", quotes and all, is read as it is). The fields: a name; the link ("HOST",
// "HOST:PORT" for a network adapter, port 34000 when none is given, HOST a numeric address, a host
// name or "[IPv6]"; "serial:DEVICE" for a serial port, DEVICE as --serial takes it); the family
// ("kazur" or "vorne", any letter case; none: the UPS is identified first); optionally the records as
// --records takes them (any letter case, blanks after commas allowed) and the max-speed of a KAZUR
// UPS on a serial port (19200 or 115200). A first line that names the columns ("name,link,...") is
// skipped, as are "#" comments, blank lines and a UTF-8 byte-order mark before the first line. An
// address with a part that begins with 0 is refused (it would be read as octal).

#include <string>
#include <vector>

#include "download/DownloadContext.h"

namespace ondravel {

struct FleetSite {
    std::string Name;  // also the name of the site's folder
    int Line = 0;      // where the site stands in the file, from 1
    UpsFamily Family = UpsFamily::Kazur;
    bool FindFamily = false;  // no family given: the UPS is identified first
    std::string LinkText;     // the link field as written
    LinkTarget Link;          // what it names
    DownloadChoices Records;  // the records to fetch, as the dialog would hold them
};

// Parses the whole file's text. False, with one "line N: reason" a bad line in `error` (every bad
// line of the file, one a text line, in the file's order; the reason alone for a file that lists no
// site); then `sites` is empty. Fields quoted in a reason are cut to a readable length.
bool ParseFleetFile(const std::string& text, std::vector<FleetSite>* sites, std::string* error);

// True when `name` can be a folder name on every system the program runs on and cannot reach
// outside the output folder: 1..64 of A-Z a-z 0-9 "." "-" "_", not beginning with "." or "-", no
// device name of Windows (CON, NUL, COM1...), not the report's own name.
bool IsSafeSiteName(const std::string& name);

}  // namespace ondravel

#pragma once
// The fleet file: one site a line, fields separated by spaces or tabs: a name, the link ("HOST",
// "HOST:PORT" for a network adapter, port 34000 when none is given; "serial:DEVICE" for a serial port,
// DEVICE as --serial takes it), the family ("kazur" or "vorne") and optionally the records as --records
// takes them. "#" starts a comment; blank lines are skipped; a UTF-8 byte-order mark before the first
// line is skipped. An address with a part that begins with 0 is refused (it would be read as octal).

#include <string>
#include <vector>

#include "download/DownloadContext.h"

namespace ondravel {

struct FleetSite {
    std::string Name;  // also the name of the site's folder
    int Line = 0;      // where the site stands in the file, from 1
    UpsFamily Family = UpsFamily::Kazur;
    std::string LinkText;     // the link field as written
    LinkTarget Link;          // what it names
    DownloadChoices Records;  // the records to fetch, as the dialog would hold them
};

// Parses the whole file's text. False, with "line N: reason" (or the reason alone for a file that
// lists no site) in `error`, on the first bad line; then `sites` holds nothing usable. Fields quoted in
// a reason are cut to a readable length.
bool ParseFleetFile(const std::string& text, std::vector<FleetSite>* sites, std::string* error);

// True when `name` can be a folder name on every system the program runs on and cannot reach
// outside the output folder: 1..64 of A-Z a-z 0-9 "." "-" "_", not beginning with "." or "-", no
// device name of Windows (CON, NUL, COM1...), not the report's own name.
bool IsSafeSiteName(const std::string& name);

}  // namespace ondravel

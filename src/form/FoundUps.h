#pragma once
// "Find UPS...": what the two window programs' finder window shows and does, written once. It lists
// what is to be identified (the serial ports present and the adapter typed in the dialog), gives each
// line its texts while it is identified and after, and turns a picked line into the dialog's state:
// the link, the port (a COM1..COM8 entry, "OTHER PORT..." with the device, or the address and port)
// and the family, as the user would have set them by hand. Only the user's pick changes the dialog;
// the settings file is written at close as ever, in its own format.
// Error convention: values only; a target that cannot be identified says why in its line.

#include <string>
#include <vector>

#include "download/LinkTarget.h"
#include "form/DownloadForm.h"
#include "link/SerialPortList.h"
#include "session/IdentifyUps.h"

namespace ondravel {

// One line of the finder: what is identified, and once done what answered there.
struct FoundLine {
    LinkTarget Target;
    std::string Refused;  // why the target is not identified at all (a typed address that cannot be used)
    bool Done = false;
    UpsIdentity Identity;
};

// The lines to identify: every serial port present, in the listing's order, then the adapter whose
// address is typed in the dialog's address field (with the port of the port field, 34000 when it is
// empty; "HOST:PORT" typed in the address field is read too). Nothing the user did not name or list.
std::vector<FoundLine> FinderLines(const std::vector<SerialPortEntry>& ports, const FormState& form);

// True when the line has to be sent to IdentifyUps (not refused, not done yet).
bool NeedsIdentifying(const FoundLine& line);

// The finder's columns: "Link", "Family", "Kind", "Serial number", "Model", "Result".
constexpr int FinderColumnCount = 6;
const std::vector<std::string>& FinderColumnTitles();
// A line's texts, one a column. Link: "COM3", "/dev/ttyUSB0", "127.0.0.2:34000". While identified,
// the result is "Identifying..."; a UPS that answered: its family, its kind (KAZUR "block" or
// "memory"), serial number and model, result "Found"; nothing answered: "No UPS: " and why.
std::vector<std::string> FinderLineTexts(const FoundLine& line);

// The line under the list: "Identifying 2 of 5..." while lines are left, then "1 of 5 answered. Pick
// a line to use it in the dialog." or "No UPS answered." (and "Cancelled." after a Cancel).
std::string FinderStatusText(const std::vector<FoundLine>& lines, bool cancelled);

// The finder window's title, its buttons, its menu entry and the entry's shortcut.
extern const char* const FinderTitle;          // "Find UPS"
extern const char* const FinderUseText;        // "Use"
extern const char* const FinderCancelText;     // "Cancel"
extern const char* const FindUpsShortcutText;  // "Ctrl+F"
extern const char* const FindUpsMenuText;      // "&Find UPS...": the entry, its access key marked

// True when the line may be picked: a UPS answered there.
bool MayPick(const FoundLine& line);

// The dialog's state once the line is picked: Advanced pressed when the network link or the VORNE
// family is needed and it was not yet; the family, then the link switched by their handlers (the
// name's file part follows the family); then the port or the address and port put in. A locked form
// or a line that may not be picked changes nothing; false then.
bool PickFoundLine(FormState& form, const FoundLine& line);

}  // namespace ondravel

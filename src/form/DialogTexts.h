#pragma once
// The download dialog's fixed texts and list items, shared by every view. Captions of single controls
// are in the layout (DialogLayout.h); the texts of the download's own boxes are the procedures'.

#include <string>
#include <vector>

namespace ondravel {

// "Ondravel - Version 3.0.1": "%s - %s" with the application's title and "Version " followed by the
// project's version number.
std::string DialogTitle();
std::string VersionText();  // "Version 3.0.1"

// ComboBoxSerial: "COM1" .. "COM8", then "OTHER PORT..." (the only item that shows EditOtherPort).
constexpr int SerialPortCount = 8;
constexpr int OtherPortIndex = 8;
const std::vector<std::string>& SerialPortItems();
// ComboBoxBaudrate: "19200", "115200".
const std::vector<std::string>& BaudrateItems();

extern const char* const DefaultIpPort;    // "34000": EditPort in network mode
extern const char* const FileDialogTitle;  // "Open Kazur History Event"

// How the dialog ended, as its modal result.
constexpr int ModalResultNone = 0;  // closed by its close box
constexpr int ModalResultOk = 1;
constexpr int ModalResultCancel = 2;

}  // namespace ondravel

#include "form/DialogTexts.h"

#include "base/ApplicationTitle.h"
#include "base/Format.h"

namespace ondravel {

const char* const DefaultIpPort = "34000";
const char* const FileDialogTitle = "Open Kazur History Event";

std::string VersionText() {
    return std::string("Version ") + ONDRAVEL_VERSION;
}

std::string DialogTitle() {
    return Format("%s - %s", ApplicationTitle, VersionText().c_str());
}

const std::vector<std::string>& SerialPortItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list;
        // Ports count from 1 but items from 0: COM1 is item 0, COM8 item 7, and the text added
        // after the loop lands on item 8, which is OtherPortIndex.
        for (int port = 1; port <= SerialPortCount; ++port) {
            list.push_back(Format("COM%d", port));
        }
        list.push_back("OTHER PORT...");
        return list;
    }();
    return items;
}

const std::vector<std::string>& BaudrateItems() {
    static const std::vector<std::string> items = {"19200", "115200"};
    return items;
}

}  // namespace ondravel

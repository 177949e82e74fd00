#include "form/FoundUps.h"

#include "form/DialogTexts.h"

namespace ondravel {

const char* const FinderTitle = "Find UPS";
const char* const FinderUseText = "Use";
const char* const FinderCancelText = "Cancel";
const char* const FindUpsShortcutText = "Ctrl+F";
const char* const FindUpsMenuText = "&Find UPS...";

namespace {

// The adapter typed in the dialog, or false when the address field is empty.
bool TypedAdapter(const FormState& form, LinkTarget* target) {
    if (form.IpAddressText.empty()) {
        return false;
    }
    if (form.IpAddressText.find(':') != std::string::npos) {
        // "HOST:PORT" in the address field: read as everywhere else; a text it refuses is kept whole,
        // so that its line says why.
        if (ReadAdapterText(form.IpAddressText, target) == LinkTextError::None) {
            return true;
        }
    }
    *target = AdapterTarget(form.IpAddressText, form.IpPortText.empty() ? DefaultIpPort : form.IpPortText);
    return true;
}

std::string LinkText(const LinkTarget& target) {
    if (target.Way == LinkWay::Network) {
        return target.Host + ":" + target.PortText;
    }
    if (target.Name != SerialName::Listed) {
        return target.Text;
    }
    const std::string name = "COM" + std::to_string(target.Number);
    const std::string device = SerialDevicePath(target);
    return device == name ? name : name + " (" + device + ")";
}

}  // namespace

std::vector<FoundLine> FinderLines(const std::vector<SerialPortEntry>& ports, const FormState& form) {
    std::vector<FoundLine> lines;
    for (const SerialPortEntry& port : ports) {
        FoundLine line;
        // A built-in port by its place in the port list (COM1 for /dev/ttyS0), as the dialog names it.
        line.Target = SerialDeviceTarget(port.ComName.empty() ? port.Device : port.ComName);
        lines.push_back(line);
    }
    FoundLine adapter;
    if (TypedAdapter(form, &adapter.Target)) {
        const char* caption = nullptr;
        adapter.Refused = RefusedLinkText(adapter.Target, &caption);
        adapter.Done = !adapter.Refused.empty();
        lines.push_back(adapter);
    }
    return lines;
}

bool NeedsIdentifying(const FoundLine& line) {
    return !line.Done && line.Refused.empty();
}

const std::vector<std::string>& FinderColumnTitles() {
    static const std::vector<std::string> titles = {"Link",          "Family", "Kind",
                                                    "Serial number", "Model",  "Result"};
    return titles;
}

std::vector<std::string> FinderLineTexts(const FoundLine& line) {
    std::vector<std::string> texts(FinderColumnCount);
    texts[0] = LinkText(line.Target);
    if (!line.Refused.empty()) {
        texts[5] = "No UPS: " + line.Refused;
    } else if (!line.Done) {
        texts[5] = "Identifying...";
    } else if (!line.Identity.Answered) {
        texts[5] = "No UPS: " + (line.Identity.Why.empty() ? std::string("no answer") : line.Identity.Why);
    } else {
        const UpsIdentity& identity = line.Identity;
        texts[1] = FamilyWord(identity.Family);
        texts[2] = identity.Family == UpsFamily::Kazur ? KazurKindWord(identity.Kind) : "";
        texts[3] = identity.SerialNumber;
        texts[4] = identity.Model;
        texts[5] = "Found";
    }
    return texts;
}

std::string FinderStatusText(const std::vector<FoundLine>& lines, bool cancelled) {
    size_t done = 0;
    size_t answered = 0;
    for (const FoundLine& line : lines) {
        done += line.Done ? 1 : 0;
        answered += MayPick(line) ? 1 : 0;
    }
    const std::string total = std::to_string(lines.size());
    if (lines.empty()) {
        return "No serial port present and no address typed.";
    }
    if (done < lines.size() && !cancelled) {
        return "Identifying " + std::to_string(done + 1) + " of " + total + "...";
    }
    std::string text = cancelled ? "Cancelled. " : "";
    if (answered == 0) {
        return text + "No UPS answered.";
    }
    return text + std::to_string(answered) + " of " + total +
           " answered. Pick a line to use it in the dialog.";
}

bool MayPick(const FoundLine& line) {
    return line.Done && line.Refused.empty() && line.Identity.Answered;
}

bool PickFoundLine(FormState& form, const FoundLine& line) {
    if (form.Locked || !MayPick(line)) {
        return false;
    }
    const LinkTarget& target = line.Target;
    const UpsFamily family = line.Identity.Family;
    if ((target.Way == LinkWay::Network || family == UpsFamily::Vorne) && !form.Advanced) {
        BtnAdvancedClick(form);
    }
    ClickRadio(form, family == UpsFamily::Kazur ? Control::RadioButtonKAZUR : Control::RadioButtonVORNE);
    ClickRadio(form,
               target.Way == LinkWay::Serial ? Control::RadioButtonSerial : Control::RadioButtonNetwork);
    if (target.Way == LinkWay::Network) {
        form.IpAddressText = target.Host;
        form.IpPortText = target.PortText;
        return true;
    }
    if (target.Name == SerialName::Listed && target.Number >= 1 && target.Number <= ListedSerialPorts) {
        form.SerialIndex = static_cast<int>(target.Number - 1);
    } else {
        form.SerialIndex = OtherPortIndex;
        form.OtherPortText = target.Text;
    }
    return true;
}

}  // namespace ondravel

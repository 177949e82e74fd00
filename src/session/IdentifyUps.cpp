#include "session/IdentifyUps.h"

#include "base/ByteCount.h"
#include "base/CancelFlag.h"
#include "download/DownloadEnvironment.h"
#include "kazur/KazurIdentify.h"
#include "kazur/KazurRecords.h"
#include "link/LinkWiring.h"
#include "vorne/VorneIdentify.h"

namespace ondravel {

namespace {

bool Stopped(const CancelFlag* cancel) {
    return cancel != nullptr && cancel->Requested();
}

// "1200, 9600 and 115200".
std::string SpeedList(const std::vector<long>& speeds) {
    std::string text;
    for (size_t i = 0; i < speeds.size(); ++i) {
        if (i > 0) {
            text += i + 1 == speeds.size() ? " and " : ", ";
        }
        text += std::to_string(speeds[i]);
    }
    return text;
}

// What was tried for one family, for the Tried text: "VORNE at 9600 baud", "KAZUR".
std::string FamilyTried(UpsFamily family, const std::vector<long>& speeds) {
    std::string text = FamilyWord(family);
    if (!speeds.empty()) {
        text += " at " + SpeedList(speeds) + " baud";
    }
    return text;
}

// One family asked; true when it answered, with `identity` filled from its answers.
bool AskFamily(UpsFamily family, const LinkWiring& wiring, const LinkTarget& target,
               std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs, int connectLimitMs,
               UpsIdentity* identity, std::string* tried) {
    identity->FamiliesTried.push_back(family);
    if (family == UpsFamily::Vorne) {
        const VorneIdentity vorne = IdentifyVorne(wiring, target, quietUntil, receiveLimitMs, connectLimitMs);
        identity->LinkOpened = identity->LinkOpened || vorne.Opened;
        const bool serial = target.Way == LinkWay::Serial && vorne.Opened;
        *tried = FamilyTried(family, serial ? std::vector<long>{9600} : std::vector<long>{});
        if (!vorne.Answered) {
            return false;
        }
        identity->SerialNumber = std::to_string(vorne.Number);
        identity->VorneExtended = vorne.Extended;
        return true;
    }
    const KazurIdentity kazur = IdentifyKazur(wiring, target, quietUntil, receiveLimitMs, connectLimitMs);
    identity->LinkOpened = identity->LinkOpened || kazur.Opened;
    *tried = FamilyTried(family, kazur.TriedSpeeds);
    if (!kazur.Answered) {
        return false;
    }
    identity->Kind = IsBlockProtocol(kazur.ModelCode) ? KazurKind::Block : KazurKind::Memory;
    identity->SerialNumber = kazur.SerialNumber;
    identity->Model = kazur.Model;
    identity->Firmware = kazur.Firmware;
    identity->VersionText = kazur.VersionText;
    identity->Speeds = kazur.Speeds;
    return true;
}

}  // namespace

// VORNE is asked first. Its probe is the shortest there is: one byte, 0xC0, at 9600 baud, and one
// answer. A KAZUR UPS cannot answer it as a VORNE UPS does: KAZUR requests are whole frames that begin
// with a start byte and end with a check word, at 1200 baud until the speed is agreed, so a lone byte
// at another speed is noise to it, and nothing it sends is a 103-byte block with a good block sum.
// Asking KAZUR first would cost a VORNE UPS three speed-agreement frames at 1200, 9600 and the fast
// speed, and the speed reset, before its own single byte.
UpsIdentity IdentifyUps(const LinkTarget& target, DownloadEnvironment& environment, Trace& trace,
                        const CancelFlag* cancel, IdentifyAsk ask) {
    UpsIdentity identity;
    identity.SerialPortQuietUntil = ask.SerialPortQuietUntil;
    const std::string link = LinkWords(target);
    identity.Tried = link;
    const char* caption = nullptr;
    const std::string refusal = RefusedLinkText(target, &caption);
    if (!refusal.empty()) {
        identity.Why = refusal;
        return identity;
    }
    ByteCount received;
    const LinkWiring wiring{&trace, &environment.Link(), &received, cancel};
    std::vector<UpsFamily> families{UpsFamily::Vorne, UpsFamily::Kazur};
    if (ask.OnlyFamily) {
        families = {ask.Family};
    }
    std::string tried;
    for (const UpsFamily family : families) {
        if (Stopped(cancel)) {
            break;
        }
        std::string piece;
        const bool answered = AskFamily(family, wiring, target, identity.SerialPortQuietUntil,
                                        ask.ReceiveLimitMs, ask.ConnectLimitMs, &identity, &piece);
        tried += (tried.empty() ? "" : ", ") + piece;
        if (answered) {
            identity.Answered = true;
            identity.Family = family;
            break;
        }
    }
    identity.Tried = link + (tried.empty() ? "" : ": " + tried);
    if (identity.Answered) {
        return identity;
    }
    if (Stopped(cancel)) {
        identity.Why = "stopped";
    } else if (identity.LinkOpened) {
        identity.Why = "no answer";
    } else {
        identity.Why =
            target.Way == LinkWay::Serial ? "the port could not be opened" : "no connection to the adapter";
    }
    return identity;
}

std::string LinkWords(const LinkTarget& link) {
    if (link.Way == LinkWay::Network) {
        return "adapter " + link.Host + ":" + link.PortText;
    }
    std::string device = SerialDevicePath(link);
    if (device.rfind("\\\\.\\", 0) == 0) {
        device = device.substr(4);  // the device namespace's prefix of "\\.\COM12"
    }
    return "port " + (device.empty() ? link.Text : device);
}

const char* FamilyWord(UpsFamily family) {
    return family == UpsFamily::Kazur ? "KAZUR" : "VORNE";
}

const char* KazurKindWord(KazurKind kind) {
    return kind == KazurKind::Block ? "block" : "memory";
}

}  // namespace ondravel

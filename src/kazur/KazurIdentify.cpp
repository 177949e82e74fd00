#include "kazur/KazurIdentify.h"

#include <algorithm>
#include <cstring>

#include "base/CancelFlag.h"
#include "base/Trace.h"
#include "kazur/KazurDownload.h"
#include "kazur/KazurExchange.h"
#include "kazur/KazurIdentRecord.h"
#include "link/Frames.h"
#include "link/LinkChoices.h"
#include "link/NetworkLink.h"
#include "link/SerialLink.h"

namespace ondravel {

namespace {

constexpr int SpeedIndex1200 = 0;
constexpr int SpeedIndex9600 = 1;
constexpr int SpeedIndexFast = 2;

constexpr uint8_t SpeedCode19200 = '2';
constexpr uint8_t SpeedCode115200 = '5';
constexpr int SbRequestLength = 13;
constexpr int SbAnswerLength = 12;
constexpr int GeRequestLength = 12;
constexpr int GeAnswerLength = 28;

// A text field of an answer without its trailing blanks and zero bytes.
std::string Field(const uint8_t* answer, IdentTextField field) {
    std::string text(reinterpret_cast<const char*>(answer + field.offset), static_cast<size_t>(field.length));
    const size_t end = text.find_last_not_of(std::string(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool Stopped(const LinkWiring& wiring) {
    return wiring.Cancel != nullptr && wiring.Cancel->Requested();
}

// GI, then GE; fills the identity from the answers.
void AskIdentity(Link& link, const LinkWiring& wiring, KazurIdentity* identity) {
    KazurExchange exchange(link);
    if (!exchange.Exchange(GiRequest, GiRequestLength, GiAnswerLength, ShortAnswerLength) ||
        exchange.Count() != GiAnswerLength) {
        return;
    }
    const uint8_t* gi = exchange.Answer();
    identity->Answered = true;
    identity->ModelCode = static_cast<char>(gi[60]);
    identity->SerialNumber = Field(gi, SerialNumberField);
    identity->Model = Field(gi, ModelField);
    identity->Firmware = Field(gi, FirmwareField);
    if (Stopped(wiring)) {
        return;
    }
    uint8_t ge[GeRequestLength];
    BuildGeRequest(ge);
    if (exchange.Exchange(ge, GeRequestLength, GeAnswerLength, ShortAnswerLength) &&
        exchange.Count() == GeAnswerLength) {
        // The DSP firmware's 12 characters, then the FPGA's 4.
        const std::string dsp = Field(exchange.Answer(), IdentTextField{7, 12});
        const std::string fpga = Field(exchange.Answer(), IdentTextField{19, 4});
        identity->VersionText = dsp.empty() || fpga.empty() ? dsp + fpga : dsp + " " + fpga;
    }
}

// One try of the agreement at `speedIndex`: the port opened there, purged, `request` sent and its
// answer read. 1 answered, 0 no answer (the port stays open), -1 the port could not be used (closed).
int Attempt(SerialPortParameter& port, int speedIndex, const uint8_t* request, int length, uint8_t* answer,
            int expected, KazurIdentity* identity) {
    if (!port.Open(speedIndex)) {
        return -1;
    }
    identity->Opened = true;
    identity->TriedSpeeds.push_back(port.CurrentBaud());
    if (!port.FreeBuffer() || !port.WriteBuffer(request, static_cast<unsigned>(length))) {
        port.Close();
        return -1;
    }
    int count = 0;
    return port.ReadBuffer(answer, &count, expected, ShortAnswerLength, CheckKind::Kazur) ? 1 : 0;
}

// The speed agreement as a download makes it (1200 baud, then 9600 for a UPS left there, then the
// fast speed for one left at that), asking for the fast speed. True with the port open at the speed
// the UPS now answers at.
bool AgreeSpeed(SerialPortParameter& port, const LinkWiring& wiring, KazurIdentity* identity) {
    uint8_t sb[SbRequestLength];
    BuildSbRequest(sb, port.BaudrateIndex == 0 ? SpeedCode19200 : SpeedCode115200);
    uint8_t answer[GiAnswerLength] = {};
    for (const int speedIndex : {SpeedIndex1200, SpeedIndex9600}) {
        if (Stopped(wiring)) {
            return false;
        }
        const int got = Attempt(port, speedIndex, sb, SbRequestLength, answer, SbAnswerLength, identity);
        if (got < 0) {
            return false;
        }
        if (got == 1) {
            identity->Speeds.push_back(port.CurrentBaud());
            // A refusal (NAK in place of the command letter) leaves the UPS where it answered.
            if (answer[0] == Stx && answer[1] == '1' && answer[2] == '0' && answer[3] != Nak) {
                port.Close();
                if (!port.Open(SpeedIndexFast)) {
                    return false;
                }
                identity->Speeds.push_back(port.CurrentBaud());
            }
            return true;
        }
        port.Close();
    }
    // Neither slow speed answered: the UPS may still sit at the fast speed of an earlier run, where
    // it is asked GI straight away (asked again below, as the identification).
    if (Stopped(wiring) ||
        Attempt(port, SpeedIndexFast, GiRequest, GiRequestLength, answer, GiAnswerLength, identity) != 1) {
        port.Close();
        return false;
    }
    identity->Speeds.push_back(port.CurrentBaud());
    return true;
}

KazurIdentity OverSerial(const LinkWiring& wiring, const LinkTarget& target,
                         std::chrono::steady_clock::time_point& quietUntil) {
    KazurIdentity identity;
    SerialLink link(wiring, KazurSerialOpening(target), quietUntil);
    SetSerialLink(target, &link);
    SerialPortParameter& port = link.Port();
    wiring.Tracer->Text(SerialPortLine(target).c_str());
    // The late answer to a speed reset sent just before is let come, and purged on opening.
    const int quietMs = std::min(port.Clock.MsUntil(quietUntil), SerialLateAnswerMs);
    if (quietMs > 0) {
        port.Clock.Pause(quietMs);
    }
    if (!AgreeSpeed(port, wiring, &identity)) {
        link.Close();
        return identity;
    }
    if (!Stopped(wiring)) {
        AskIdentity(link, wiring, &identity);
    }
    // The UPS answered: it is asked back to 1200 baud, and the port's quiet time moved on.
    link.Finish();
    return identity;
}

}  // namespace

KazurIdentity IdentifyKazur(const LinkWiring& wiring, const LinkTarget& target,
                            std::chrono::steady_clock::time_point& quietUntil, int receiveLimitMs,
                            int connectLimitMs) {
    if (target.Way == LinkWay::Serial) {
        return OverSerial(wiring, target, quietUntil);
    }
    KazurIdentity identity;
    NetworkLink link(wiring, receiveLimitMs);
    SetNetworkLink(target, &link.Port());
    link.Port().ConnectLimitMs = connectLimitMs;
    if (!link.Open()) {
        return identity;
    }
    identity.Opened = true;
    AskIdentity(link, wiring, &identity);
    link.Finish();
    return identity;
}

}  // namespace ondravel

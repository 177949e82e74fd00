#include "session/WhatToCheck.h"

#include "base/CancelFlag.h"
#include "session/IdentifyUps.h"

namespace ondravel {

namespace {

std::string FastSpeed(const LinkTarget& link) {
    return link.BaudrateIndex == 0 ? "19200" : "115200";
}

// What the download tried: "KAZUR on port /dev/ttyUSB0 at 1200, 9600 and 115200 baud".
std::string Tried(const LinkTarget& link, UpsFamily family) {
    std::string text = std::string(FamilyWord(family)) + " on " + LinkWords(link);
    if (link.Way == LinkWay::Serial) {
        text +=
            family == UpsFamily::Kazur ? " at 1200, 9600 and " + FastSpeed(link) + " baud" : " at 9600 baud";
    }
    return text;
}

// The option that names the link on the command line.
std::string LinkOption(const LinkTarget& link) {
    if (link.Way == LinkWay::Network) {
        return "--network " + link.Host + ":" + link.PortText;
    }
    return "--serial " + LinkWords(link).substr(sizeof("port ") - 1);
}

// Whether asking the other family costs at most a few seconds even when nothing answers: VORNE's one
// byte is waited for 3 s on a port (the serial read rule) and the adapter's limit through one; KAZUR
// costs that much only through an adapter (on a port its speed agreement tries three speeds, 9 s).
bool QuickToAsk(UpsFamily other, LinkWay way) {
    return other == UpsFamily::Vorne || way == LinkWay::Network;
}

}  // namespace

bool EndedBeforeFirstAnswer(DownloadOutcome outcome, const DownloadContext& context) {
    const bool stopped = context.Cancel != nullptr && context.Cancel->Requested();
    return outcome != DownloadOutcome::Completed && outcome != DownloadOutcome::BadInput && !stopped &&
           context.ReceivedBytes.Value() == 0;
}

std::string WhatToCheckLine(const LinkTarget& link, UpsFamily family, DownloadOutcome outcome,
                            DownloadContext& context, const CheckWords& words) {
    const UpsFamily other = family == UpsFamily::Kazur ? UpsFamily::Vorne : UpsFamily::Kazur;
    // A KAZUR download that cannot agree a speed and one whose port does not open both end as not
    // opened: the other family's probe tells them apart.
    bool opened = outcome != DownloadOutcome::LinkNotOpened;
    bool otherAnswers = false;
    if (QuickToAsk(other, link.Way) &&
        (opened || (link.Way == LinkWay::Serial && family == UpsFamily::Kazur))) {
        IdentifyAsk ask;
        ask.OnlyFamily = true;
        ask.Family = other;
        ask.SerialPortQuietUntil = context.SerialPortQuietUntil;
        const UpsIdentity identity =
            IdentifyUps(link, context.Environment(), context.TraceSink(), context.Cancel, ask);
        context.SerialPortQuietUntil = identity.SerialPortQuietUntil;
        opened = opened || identity.LinkOpened;
        otherAnswers = identity.Answered;
    }
    std::string line = "Tried " + Tried(link, family) + ": ";
    if (otherAnswers) {
        return line + "no " + FamilyWord(family) + " answer, but a " + FamilyWord(other) +
               " UPS answers here: use " + (other == UpsFamily::Kazur ? words.useKazur : words.useVorne);
    }
    const std::string identify = std::string(words.identify) + " " + LinkOption(link);
    if (link.Way == LinkWay::Serial) {
        if (!opened) {
            return line + "the port could not be opened. Check the device name and its permissions";
        }
        return line + "the port opened and the requests went out, but nothing came back. Check the cable " +
               "and the UPS's service port, then try " + identify;
    }
    if (!opened) {
        return line + "the adapter took no connection. Check its address and port, its power and the " +
               "network, then try " + identify;
    }
    return line + "the adapter took the connection and the requests went out, but nothing came back. " +
           "Check the cable from the adapter to the UPS's service port, then try " + identify;
}

}  // namespace ondravel

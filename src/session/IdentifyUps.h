#pragma once
// Finding out what answers on one link, without downloading: which family, the KAZUR kind, and what
// the UPS says about itself. Only the identification requests the downloads send are used, and only on
// the link the user named or chose.
// Errors are values here: an identity that did not answer says why (Why) and what was tried (Tried);
// nothing is thrown and no box is shown.
#include <chrono>
#include <string>
#include <vector>

#include "download/LinkTarget.h"

namespace ondravel {

class CancelFlag;
class DownloadEnvironment;
class Trace;

// How a KAZUR UPS hands out its history, from the model code of its identification answer.
enum class KazurKind : uint8_t { Block, Memory };

struct UpsIdentity {
    bool Answered = false;  // a UPS answered
    UpsFamily Family = UpsFamily::Kazur;
    // KAZUR: the kind, the identification answer's serial number, model and firmware (trailing blanks
    // and zeros dropped), the version text of the GE answer (empty when it sent none) and the speeds
    // it agreed to, in baud, in the order tried.
    KazurKind Kind = KazurKind::Block;
    std::string SerialNumber;  // VORNE: the identification number, in decimal
    std::string Model;
    std::string Firmware;
    std::string VersionText;
    std::vector<long> Speeds;
    // VORNE: whether the extended identification was sent.
    bool VorneExtended = false;
    // What was tried, for a line a technician reads: the port or address, the speeds and families.
    std::string Tried;
    // Why nothing answered (empty when a UPS did): "no answer", "connection refused", ...
    std::string Why;
    // The port opened (or an adapter took the connection) for at least one family, so requests went out.
    bool LinkOpened = false;
    // The families asked, in order.
    std::vector<UpsFamily> FamiliesTried;
    // Not before this moment may the serial port be opened again: a KAZUR UPS may still answer the
    // speed reset the identification ended with (the ask's moment when nothing moved it).
    std::chrono::steady_clock::time_point SerialPortQuietUntil{};
};

// An adapter answers an identification request within a few hundred milliseconds when a UPS of the
// family asked is behind it; one that does not within these limits is taken as silent.
constexpr int IdentifyConnectLimitMs = 3000;
constexpr int IdentifyReceiveLimitMs = 2000;

// What to try: both families (the shortest probe first), or only the one given.
struct IdentifyAsk {
    bool OnlyFamily = false;
    UpsFamily Family = UpsFamily::Kazur;
    // Not before this moment is a serial port opened (a download's SerialPortQuietUntil).
    std::chrono::steady_clock::time_point SerialPortQuietUntil{};
    // How long an adapter is waited for: its connection and each answer.
    int ConnectLimitMs = IdentifyConnectLimitMs;
    int ReceiveLimitMs = IdentifyReceiveLimitMs;
};

// Identifies what answers on `target` (a serial port or an adapter), on `environment`, tracing to
// `trace`; ends early, not answered, when `cancel` is set. Safe to call from several threads at
// once for different targets.
UpsIdentity IdentifyUps(const LinkTarget& target, DownloadEnvironment& environment, Trace& trace,
                        const CancelFlag* cancel, IdentifyAsk ask = {});

// The link as a technician reads it: "port /dev/ttyUSB0", "port COM3", "adapter 192.168.1.20:34000".
std::string LinkWords(const LinkTarget& link);

// "KAZUR" or "VORNE"; "block" or "memory".
const char* FamilyWord(UpsFamily family);
const char* KazurKindWord(KazurKind kind);

}  // namespace ondravel

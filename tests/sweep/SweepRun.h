#pragma once
// One download of a simulated UPS held in this process (InMemoryUps, on its virtual clock), through the
// same entry points and with the same stamped base names as the download fixtures, into a temporary
// folder: what the user was shown, the files left behind and their bytes, the requests the UPS received
// and the simulated time it took. Runs of their own UPS, context and folder may go side by side on
// different threads.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "download/DownloadContext.h"
#include "support/RecordingUi.h"
#include "upssim/core/Faults.h"
#include "upssim/core/UpsPersonality.h"

namespace ondravel {

enum class UpsKind { KazurBlock, KazurMemory, Vorne };
enum class LinkKind { Serial, Network };

inline constexpr UpsKind AllUpsKinds[] = {UpsKind::KazurBlock, UpsKind::KazurMemory, UpsKind::Vorne};
inline constexpr LinkKind AllLinkKinds[] = {LinkKind::Serial, LinkKind::Network};

const char* UpsKindName(UpsKind kind);  // the simulator's personality name
const char* LinkKindName(LinkKind link);
bool IsKazur(UpsKind kind);

struct SweepSetup {
    UpsKind ups = UpsKind::KazurBlock;
    LinkKind link = LinkKind::Serial;
    std::vector<Fault> faults;
    bool paced = false;   // serial: answers at the line's pace
    int networkBaud = 0;  // network: answers at this pace behind the adapter; 0: at once
};

struct SweepResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::vector<RecordedMessage> boxes;
    int openWindows = 0;                       // progress windows left open
    std::map<std::string, std::string> files;  // name in the folder -> bytes
    std::vector<std::string> filesNotWritten;
    std::vector<Bytes> requests;
    std::chrono::nanoseconds simulatedTime{0};
};

SweepResult RunSweepDownload(const SweepSetup& setup);

// The name of a request, the same for every request of one stage: KAZUR "SB1", "GI", "HR0", "HR2",
// "GW0" (a memory read of area 0), "GE"...; VORNE the leading byte in hex ("C0", "E0"), with the second of a
// memory request
// ("B072").
std::string RequestName(UpsKind ups, const Bytes& request);

// Text of a setup for failure messages: "kazur-block serial 12:corrupt 30:split:5".
std::string SetupText(const SweepSetup& setup);
const char* FaultKindName(FaultKind kind);
// Reads such a text back ("paced" and "at N baud" included). False on a text it does not know.
bool ParseSetup(const std::string& text, SweepSetup* setup);

}  // namespace ondravel

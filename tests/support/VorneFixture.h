#pragma once
// One VORNE download against the simulated UPS, over the serial or the network link, into a temporary
// folder: the simulator's configuration and faults, the user's choices, what the user saw, and the
// files and requests that resulted. The UPS runs in memory on a virtual clock unless the test asks for
// the real pseudo-terminal or loopback TCP (SimulatedUps.h).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LinkEnd.h"
#include "RecordingUi.h"
#include "SimulatedUps.h"
#include "TempDir.h"
#include "download/DownloadContext.h"
#include "link/SystemEnvironment.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

// Also notes, for each box, whether a progress window was open when it was shown.
class BoxWindowUi : public RecordingUi {
  public:
    void ShowMessageBox(const char* text, const char* caption, MessageIcon icon) override;
    std::vector<bool> windowOpenAtBox;
};

class VorneFixture {
  public:
    VorneFixture();

    // Set before a run.
    VorneUpsConfig config;
    std::vector<Fault> faults;
    SimLink link = SimLink::InMemory;
    std::string folder;  // where the files go: the temporary folder unless changed
    DownloadChoices& Choices() { return context->Choices; }
    LinkTarget& Link() { return context->Link; }

    // One download with the base name "(QTV)_240101_12h00m00" in `folder`.
    DownloadOutcome RunSerial();
    DownloadOutcome RunNetwork();

    // What the context runs on while no simulated UPS in memory is attached: the machine's own.
    SystemEnvironment machine;
    // The results. The context traces to the program's own trace, which TraceCapture reads.
    std::unique_ptr<DownloadContext> context;
    BoxWindowUi ui;
    std::vector<Bytes> requests;
    LinkEnd linkEnd;     // how the link ended (LinkEnd.h)
    double seconds = 0;  // how long the download took: virtual seconds in memory (SimulatedUps.h)

    std::string HisPath() const { return folder + "/QTV_240101_12h00m00.his"; }
    std::string RamPath() const { return folder + "/QTV_240101_12h00m00.ram"; }
    const TempDir& Dir() const { return dir_; }

    // Contents the configured UPS gives, for expectations.
    std::string Ident(bool extended) const;
    std::string History(int n) const;  // the n-th (0-based) 0xE0 answer
    std::string RamFile() const;       // the 34 memory blocks in order

  private:
    DownloadOutcome Run(bool network);
    TempDir dir_;
};

// A ".his" file of 122 blocks of 104 bytes: each listed block holds its 103-byte answer and 0x20,
// every other block is zero; later entries for the same block win.
std::string HisFile(const std::vector<std::pair<int, std::string>>& blocks);

// Requests as text ("C0", "B0 72 00 00 22"), for readable comparisons.
std::string Hex(const Bytes& bytes);
std::vector<std::string> Hex(const std::vector<Bytes>& requests);

}  // namespace ondravel

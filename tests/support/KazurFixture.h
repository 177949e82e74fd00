#pragma once
// One KAZUR download against the simulated UPS, over the serial or the network link, into a temporary
// folder; and the output files such a download must produce, built from the UPS's own contents (a
// second, untouched UPS of the same configuration). The UPS runs in memory on a virtual clock unless
// the test asks for the real pseudo-terminal or loopback TCP (SimulatedUps.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LinkEnd.h"
#include "RecordingUi.h"
#include "SimulatedUps.h"
#include "TempDir.h"
#include "download/DownloadContext.h"
#include "link/SystemEnvironment.h"
#include "upssim/core/Simulator.h"

namespace ondravel {

// Runs `onStep` once, at the `atStep`-th progress step (1-based) of the whole download.
class StepHookUi : public RecordingUi {
  public:
    bool ShowProgress(ProgressChange change, const ProgressState& state) override;
    int atStep = 0;
    std::function<void()> onStep;

  private:
    int steps_ = 0;
};

class KazurFixture {
  public:
    explicit KazurFixture(bool memoryProtocol);

    // Set before a run.
    KazurUpsConfig config;
    std::vector<Fault> faults;
    bool paced = false;
    SimLink link = SimLink::InMemory;
    std::string folder;  // where the files go: the temporary folder unless changed
    // Runs after the link choices have been pointed at the simulator, to spoil them.
    std::function<void(LinkTarget&)> adjustLink;
    DownloadChoices& Choices() { return context->Choices; }
    LinkTarget& Link() { return context->Link; }

    // One download with the stamped base name "(SN)_240705_14h03m09" in the temporary folder.
    DownloadOutcome RunSerial();
    DownloadOutcome RunNetwork();

    // What the context runs on while no simulated UPS in memory is attached: the machine's own.
    SystemEnvironment machine;
    // The results. The context traces to the program's own trace, which TraceCapture reads.
    std::unique_ptr<DownloadContext> context;
    StepHookUi ui;
    std::vector<Bytes> requests;
    std::string baseName;  // as the download left it
    LinkEnd linkEnd;       // how the link ended (LinkEnd.h)
    double seconds = 0;    // how long the download took: virtual seconds in memory (SimulatedUps.h)

    // The output file of `extension` under the expected name (serial number, then the stamp).
    std::string Path(const char* extension) const;
    std::vector<std::string> Files() const { return ListFolder(dir_.Path()); }
    // Requests by name: "SB1", "GI", "HR0", "GW", "GE", "GM", "GN"; a run of equal names is counted,
    // "HR2x3".
    std::vector<std::string> RequestNames() const;
    // The step texts of the n-th progress window (0-based).
    std::vector<std::string> StepTexts(int window) const;

    // Expected file contents.
    std::string BlockFile(bool data, int blocks) const;  // ".khe" or ".khd" holding the first blocks
    std::string EventRingFile() const;
    std::string DataRingFile() const;
    // A configuration file after its date line ("Date: dd-mm-yyyy hh:mm:ss"), which is checked on its own.
    std::string ConfigFileAfterDate() const;
    static bool HasDateLine(const std::string& file);

  private:
    DownloadOutcome Run(bool network);
    TempDir dir_;
};

}  // namespace ondravel

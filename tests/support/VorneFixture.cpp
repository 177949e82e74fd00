/*
 * Runs one VORNE download against a simulated UPS and works out the files it is expected to leave.
 * Run builds the simulator from `config` and `faults`, attaches it to the context, calls the
 * serial or network procedure and copies the results into the fixture. Ident, History and RamFile
 * ask a separate VorneUps with the same `config`, so `config` must stay unchanged between a run
 * and its comparison.
 */
#include "VorneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/Trace.h"
#include "session/DownloadProcedures.h"
#include "upssim/core/VorneUps.h"

namespace ondravel {

namespace {

constexpr int HisBlocks = 122;
constexpr int HisBlockSize = 104;

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void BoxWindowUi::ShowMessageBox(const char* text, const char* caption, MessageIcon icon) {
    // Noted before the base class records the box, so entry i here belongs to the i-th box shown.
    windowOpenAtBox.push_back(OpenWindows() > 0);
    RecordingUi::ShowMessageBox(text, caption, icon);
}

VorneFixture::VorneFixture() : context(std::make_unique<DownloadContext>(ProcessTrace(), machine)) {
    folder = dir_.Path();
    // Short enough that a silent adapter costs a test little, long enough for a loaded machine.
    context->ReceiveLimitMs = 3000;
}

DownloadOutcome VorneFixture::RunSerial() {
    return Run(false);
}
DownloadOutcome VorneFixture::RunNetwork() {
    return Run(true);
}

DownloadOutcome VorneFixture::Run(bool network) {
    SimOptions options;
    options.personality = "vorne";
    options.vorne = config;
    options.faults = faults;
    SimulatedUps ups(options, link);
    // Attaching comes before the download; on failure the results of an earlier run stay in the
    // fixture.
    if (!ups.Attach(*context, network)) {
        return DownloadOutcome::LinkNotOpened;
    }
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof(baseName), "%s", (folder + "/(QTV)_240101_12h00m00").c_str());
    const DownloadOutcome outcome = ups.Run(*context, network, [&]() {
        return network ? DownloadVorneNetwork(*context, ui, baseName)
                       : DownloadVorneSerial(*context, ui, baseName);
    });
    // The simulator is local to this call, so what tests look at later is copied out before it
    // goes.
    requests = ups.requests;
    linkEnd = ups.linkEnd;
    seconds = ups.seconds;
    return outcome;
}

std::string VorneFixture::Ident(bool extended) const {
    return Text(VorneUps(config).IdentificationAnswer(extended));
}

std::string VorneFixture::History(int n) const {
    return Text(VorneUps(config).HistoryAnswer(n));
}

std::string VorneFixture::RamFile() const {
    const VorneUps ups(config);
    std::string file;
    // The blocks are joined in ascending order without separators, so a byte's place in the file
    // follows from its block.
    for (int block = 0; block < 34; ++block) {
        const auto data = ups.MemoryBlock(block);
        file.append(data.begin(), data.end());
    }
    return file;
}

std::string HisFile(const std::vector<std::pair<int, std::string>>& blocks) {
    std::string file(HisBlocks * HisBlockSize, '\0');
    for (const auto& [block, answer] : blocks) {
        // The answer must be 103 bytes: with the added space it fills its 104-byte block exactly,
        // and another length would shift the blocks behind it. Block 2, for example, covers bytes
        // 208 to 311.
        file.replace(block * HisBlockSize, HisBlockSize, answer + ' ');
    }
    return file;
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    char part[4];
    for (uint8_t byte : bytes) {
        // Only the first byte goes without a leading space. The longest piece, a space and two
        // digits, fills the four characters of `part` with its terminator.
        std::snprintf(part, sizeof(part), text.empty() ? "%02X" : " %02X", byte);
        text += part;
    }
    return text;
}

std::vector<std::string> Hex(const std::vector<Bytes>& requests) {
    std::vector<std::string> texts;
    for (const auto& request : requests) {
        texts.push_back(Hex(request));
    }
    return texts;
}

}  // namespace ondravel

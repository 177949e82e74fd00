#include "VorneHarness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "LoopbackPeer.h"
#include "ScratchFolder.h"
#include "app/DownloadContext.h"
#include "app/Trace.h"
#include "vorne/VorneDownload.h"

namespace {

// A short answer waits for more bytes until this limit; loopback answers arrive well within it.
constexpr int FuzzReceiveLimitMs = 20;

LoopbackPeer& Peer() {
    static LoopbackPeer peer;
    return peer;
}

}  // namespace

void RunVorneDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    const std::string& folder = EmptyScratchFolder();
    static Trace trace(std::string(), false);  // the download's own, kept off
    static DownloadContext context(trace);     // 85 kB of record buffer: not on the stack
    context = DownloadContext(trace);
    context.Choices.HistoryVorne = (choices & VorneHistoryBit) != 0;
    context.Choices.MemoryVorne = (choices & VorneMemoryBit) != 0;
    context.Choices.IpAddressText = "127.0.0.1";
    context.Choices.PortText = std::to_string(Peer().Port());
    context.ReceiveLimitMs = FuzzReceiveLimitMs;
    char baseName[BaseNameSize] = {};
    std::snprintf(baseName, sizeof baseName, "%s/(QTV)_200101_10h20m30", folder.c_str());

    std::thread peer([&source] { Peer().Serve(source); });
    DownloadVorneNetwork(context, ui, baseName);
    peer.join();

    if (ui.openWindows != 0) {
        std::abort();
    }
    for (const std::string& path : context.FilesWritten) {
        if (!IsInsideScratchFolder(path)) {
            std::abort();
        }
    }
}

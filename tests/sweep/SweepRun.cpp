/*
 * Runs one sweep download entirely in memory and turns setups and requests into text and back.
 * RunSweepDownload builds the simulated UPS from the setup, lets Download pick the procedure for
 * the kind and link, and gathers outcome, boxes, files and requests into a result that outlives
 * the temporary folder. RequestName gives requests the short names by which faults are judged.
 * SetupText and ParseSetup form a pair, so a row printed in one run can be typed in for another; a
 * change to one needs the same change in the other.
 */
#include "SweepRun.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "base/Trace.h"
#include "session/DownloadProcedures.h"
#include "support/TempDir.h"
#include "upssim/core/InMemoryUps.h"

namespace ondravel {

namespace {

// The templates of the download fixtures, so that the names match theirs.
const char* const KazurTemplate = "/(SN)_240705_14h03m09";
const char* const VorneTemplate = "/(QTV)_240101_12h00m00";

// The UPS of each kind as the fault matrices configure it: a few blocks of each record kind, and a
// VORNE UPS with an extended identification and six history records.
SimOptions OptionsFor(const SweepSetup& setup) {
    SimOptions options;
    options.personality = UpsKindName(setup.ups);
    // Both KAZUR kinds share one simulator configuration and differ here only in this switch.
    options.kazur.memoryProtocol = setup.ups == UpsKind::KazurMemory;
    options.kazur.eventBlocks = 4;
    options.kazur.dataBlocks = 6;
    options.vorne.identification = 1234;
    options.vorne.slotIndexes = {4, 0, 1, 2, 3, 5};
    options.faults = setup.faults;
    options.paced = setup.paced;
    options.networkBaud = setup.networkBaud;
    return options;
}

DownloadOutcome Download(const SweepSetup& setup, DownloadContext& context, DownloadUi& ui, char* name) {
    const bool network = setup.link == LinkKind::Network;
    if (IsKazur(setup.ups)) {
        return network ? DownloadKazurNetwork(context, ui, name) : DownloadKazurSerial(context, ui, name);
    }
    return network ? DownloadVorneNetwork(context, ui, name) : DownloadVorneSerial(context, ui, name);
}

std::string Hex(uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

}  // namespace

const char* UpsKindName(UpsKind kind) {
    switch (kind) {
        case UpsKind::KazurBlock:
            return "kazur-block";
        case UpsKind::KazurMemory:
            return "kazur-memory";
        case UpsKind::Vorne:
            return "vorne";
    }
    return "?";
}

const char* LinkKindName(LinkKind link) {
    return link == LinkKind::Network ? "network" : "serial";
}

// Tests for "not VORNE", so a new kind added to the enum would count as KAZUR and take its
// procedures, template and request layout.
bool IsKazur(UpsKind kind) {
    return kind != UpsKind::Vorne;
}

SweepResult RunSweepDownload(const SweepSetup& setup) {
    InMemoryUps ups(OptionsFor(setup));
    TempDir folder;
    // Context, front end and trace of this run alone: nothing on the download's path is shared with
    // runs on other threads (the program's own trace keeps a dump line between calls).
    Trace trace(std::string(), false);
    // Declared after `ups` and `trace`, so it is destroyed before both of them.
    auto context = std::make_unique<DownloadContext>(trace, ups.Environment());
    if (setup.link == LinkKind::Network) {
        context->Link.Host = "127.0.0.1";
        context->Link.PortText = "34000";
    } else {
        context->Link = SerialListTarget(8, "/dev/ttyUPS0");
    }
    char name[BaseNameSize] = {};
    // The template starts with the slash, since the folder path has no trailing separator.
    std::snprintf(name, sizeof name, "%s%s", folder.Path().c_str(),
                  IsKazur(setup.ups) ? KazurTemplate : VorneTemplate);
    RecordingUi ui;

    SweepResult result;
    result.outcome = Download(setup, *context, ui, name);
    result.boxes = ui.messages;
    result.openWindows = ui.OpenWindows();
    // The files are read into memory now, because `folder` deletes them when this function
    // returns.
    for (const std::string& file : ListFolder(folder.Path())) {
        result.files[file] = ReadFile(folder.File(file));
    }
    result.filesNotWritten = context->FilesNotWritten;
    result.requests = ups.Requests();
    result.simulatedTime = ups.Elapsed();
    return result;
}

// The name keeps just enough of a request to tell its stage, so requests that differ only in other
// bytes, such as a block number, share one name. Requests too short to name give "?".
std::string RequestName(UpsKind ups, const Bytes& request) {
    if (IsKazur(ups)) {
        if (request.size() < 8) {
            return "?";
        }
        // Bytes 3 and 4 hold the two command letters. For SB and HR byte 7 is added, which the
        // size check above guarantees: "SB" with '1' at index 7 gives "SB1".
        std::string name(request.begin() + 3, request.begin() + 5);
        if (name == "SB" || name == "HR") {
            name += static_cast<char>(request[7]);
        }
        // Byte 8 lies past the guaranteed length, so it needs its own check; a GW request of
        // exactly 8 bytes stays "GW".
        if (name == "GW" && request.size() > 8) {
            name += static_cast<char>(request[8]);  // the memory area: events and configuration, or data
        }
        return name;
    }
    if (request.empty()) {
        return "?";
    }
    std::string name = Hex(request[0]);
    // The second byte counts only when it is 0x72: "B0 72 00 00 22" becomes "B072", while a lone
    // "C0" stays "C0".
    if (request.size() > 1 && request[1] == 0x72) {
        name += Hex(request[1]);
    }
    return name;
}

const char* FaultKindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::Silence:
            return "silence";
        case FaultKind::CorruptCheck:
            return "corrupt";
        case FaultKind::Nak:
            return "nak";
        case FaultKind::WrongLength:
            return "length";
        case FaultKind::Split:
            return "split";
        case FaultKind::Disconnect:
            return "disconnect";
        case FaultKind::Garbage:
            return "garbage";
    }
    return "?";
}

// A VORNE network setup at 9600 baud with a split of value 20 at request 3 reads "vorne network at
// 9600 baud 3:split:20". Pace and speed are left out when unset.
std::string SetupText(const SweepSetup& setup) {
    std::string text = std::string(UpsKindName(setup.ups)) + " " + LinkKindName(setup.link);
    if (setup.paced) {
        text += " paced";
    }
    if (setup.networkBaud > 0) {
        text += " at " + std::to_string(setup.networkBaud) + " baud";
    }
    for (const Fault& fault : setup.faults) {
        text += " " + std::to_string(fault.request) + ":" + FaultKindName(fault.kind);
        // A negative value stands for the kind's default and is not printed; 0 is a real value and
        // is.
        if (fault.value >= 0) {
            text += ":" + std::to_string(fault.value);
        }
    }
    return text;
}

// Reads the kind and link first, then the remaining words in whatever order they come. It only
// sets or appends, never clears, so `setup` should arrive freshly made: old faults would stay in
// front of the new ones, and a false return can leave it partly filled.
bool ParseSetup(const std::string& text, SweepSetup* setup) {
    std::istringstream words(text);
    std::string ups;
    std::string link;
    words >> ups >> link;
    bool known = false;
    for (const UpsKind kind : AllUpsKinds) {
        // Compared with the printed names themselves, so a renamed kind stays readable here
        // without a second table.
        if (ups == UpsKindName(kind)) {
            setup->ups = kind;
            known = true;
        }
    }
    if (!known || (link != "serial" && link != "network")) {
        return false;
    }
    setup->link = link == "network" ? LinkKind::Network : LinkKind::Serial;
    std::string word;
    while (words >> word) {
        Fault fault;
        if (word == "paced") {
            setup->paced = true;
        } else if (word == "at") {
            // Takes two words, the number and the "baud" after it, so that the unit is not tried
            // as a fault on the next pass.
            words >> setup->networkBaud >> word;
        } else if (ParseFault(word, &fault)) {
            setup->faults.push_back(fault);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace ondravel

/*
 * Turns the low four bits of one input byte into the options of a VORNE download and hands them to
 * the shared runner.
 */
#include "VorneHarness.h"

#include "AnswerLengths.h"
#include "WholeDownload.h"
#include "session/DownloadProcedures.h"

namespace ondravel {

void RunVorneDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    static const FuzzedFamily Vorne = {VorneExpectedLength, "(QTV)_200101_10h20m30", DownloadVorneSerial,
                                       DownloadVorneNetwork, false};
    // Each bit counts alone: choices 0x05 fetches history without memory, over the serial link,
    // unpaced.
    DownloadChoices chosen;
    chosen.DataVorne = (choices & VorneHistoryBit) != 0;
    chosen.MemoryVorne = (choices & VorneMemoryBit) != 0;
    RunWholeDownload(Vorne, chosen, false, (choices & VorneSerialBit) != 0, (choices & VornePacedBit) != 0,
                     source, ui);
}

}  // namespace ondravel

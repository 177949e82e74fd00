/*
 * Unpacks one choice byte into record choices and link options and passes them, with the fixed
 * KAZUR family description, to RunWholeDownload.
 */
#include "KazurHarness.h"

#include "AnswerLengths.h"
#include "WholeDownload.h"
#include "session/DownloadProcedures.h"

namespace ondravel {

void RunKazurDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui) {
    static const FuzzedFamily Kazur = {KazurExpectedLength, "(SN)_200101_10h20m30", DownloadKazurSerial,
                                       DownloadKazurNetwork, true};
    DownloadChoices chosen;
    chosen.Event = (choices & KazurEventBit) != 0;
    chosen.Data = (choices & KazurDataBit) != 0;
    chosen.Config = (choices & KazurConfigBit) != 0;
    // For example, choices 0x09 asks for events alone, over the serial link with unpaced answers.
    RunWholeDownload(Kazur, chosen, (choices & KazurMaxSpeedBit) != 0, (choices & KazurSerialBit) != 0,
                     (choices & KazurPacedBit) != 0, source, ui);
}

}  // namespace ondravel

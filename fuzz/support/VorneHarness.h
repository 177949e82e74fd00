#pragma once
// The whole VORNE download (history, new and old memory protocol) through the real link, over an
// in-memory wire on a virtual clock to a peer whose answers come from an AnswerSource.

#include <cstdint>

#include "FuzzAnswers.h"
#include "FuzzUi.h"

namespace ondravel {

// Bits of the first input byte.
constexpr uint8_t VorneHistoryBit = 0x01;
constexpr uint8_t VorneMemoryBit = 0x02;
constexpr uint8_t VorneSerialBit = 0x04;  // the serial link and its read rule; else the network link
constexpr uint8_t VornePacedBit = 0x08;   // serial: answers paced byte by byte at the line's speed

// Runs DownloadVorneSerial or DownloadVorneNetwork, its files kept in memory
// (MemoryFiles.h) under the name of the scratch folder; aborts when a check of DownloadChecks.h fails.
void RunVorneDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui);

}  // namespace ondravel

#pragma once
// The whole KAZUR download (speed agreement on a serial link, identification, events, data,
// configuration, the end of the link) through the real link, over an in-memory wire on a virtual clock
// to a peer whose answers come from an AnswerSource.

#include <cstdint>

#include "FuzzAnswers.h"
#include "FuzzUi.h"

namespace ondravel {

// Bits of the first input byte.
constexpr uint8_t KazurEventBit = 0x01;
constexpr uint8_t KazurDataBit = 0x02;
constexpr uint8_t KazurConfigBit = 0x04;
constexpr uint8_t KazurSerialBit = 0x08;    // the serial link and its read rule; else the network link
constexpr uint8_t KazurPacedBit = 0x10;     // serial: answers paced byte by byte at the line's speed
constexpr uint8_t KazurMaxSpeedBit = 0x20;  // "Maximum speed": the serial link agrees on 115200 baud

// Runs DownloadKazurSerial or DownloadKazurNetwork, its files kept in memory
// (MemoryFiles.h) under the name of the scratch folder; aborts when a check of DownloadChecks.h fails.
void RunKazurDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui);

}  // namespace ondravel

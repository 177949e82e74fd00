#pragma once
// The KAZUR download's record steps (identification, events, data, configuration) with every answer
// taken from an AnswerSource, through the exchange seam the serial and network downloads share.

#include <cstdint>

#include "FuzzAnswers.h"
#include "FuzzUi.h"

// Bits of the first input byte.
constexpr uint8_t KazurEventBit = 0x01;
constexpr uint8_t KazurDataBit = 0x02;
constexpr uint8_t KazurConfigBit = 0x04;
constexpr uint8_t KazurSerialRulesBit = 0x08;  // answers judged as the serial link judges them

// Runs the records into the emptied scratch folder; aborts when a file lands outside it or a progress
// window is left open.
void RunKazurRecords(uint8_t choices, AnswerSource& source, FuzzUi& ui);

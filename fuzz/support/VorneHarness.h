#pragma once
// The whole VORNE network download (history and both memory protocols) against a loopback peer whose
// answers come from an AnswerSource.

#include <cstdint>

#include "FuzzAnswers.h"
#include "FuzzUi.h"

// Bits of the first input byte.
constexpr uint8_t VorneHistoryBit = 0x01;
constexpr uint8_t VorneMemoryBit = 0x02;

// Runs DownloadVorneNetwork into the emptied scratch folder; aborts when a file lands outside it or a
// progress window is left open.
void RunVorneDownload(uint8_t choices, AnswerSource& source, FuzzUi& ui);

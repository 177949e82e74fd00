#pragma once
// The VORNE history download, the same over both kinds of link: identification, history records into
// RecordBuffer, then the ".his" file.

#include <cstdint>

#include "vorne/VorneHistoryExchange.h"

namespace ondravel {

struct DownloadContext;
class DownloadUi;
class Progress;

// A history answer (VorneAnswerSize, 103 bytes) stored with a trailing space fills 104 bytes of a slot.
constexpr int VorneStoredAnswerSize = VorneAnswerSize + 1;
constexpr int VorneHistorySlots = 122;  // slots 0..121 reach the ".his" file
constexpr int VorneIdentSlot = 121;

constexpr uint8_t VorneIdentRequest = 0xC0;
constexpr uint8_t VorneExtendedIdentRequest = 0xF0;
constexpr uint8_t VorneHistoryRequest = 0xE0;

// True when the identification number (answer bytes 2..3) asks for the extended identification.
bool WantsExtendedIdent(const uint8_t* identAnswer);

// Runs the whole history download with `exchange` into base name + ".his". False when an exchange
// failed (nothing written) or the file was not written whole (context.WriteFailure says why); the
// caller closes the link and releases the window.
bool RunVorneHistory(DownloadContext& context, Progress& progress, VorneHistoryExchange& exchange,
                     const char* baseName);

// Sets OutputFileName to base name + extension.
void SetVorneOutputName(DownloadContext& context, const char* baseName, const char* extension);

}  // namespace ondravel

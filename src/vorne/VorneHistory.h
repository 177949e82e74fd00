#pragma once
// The VORNE history download, shared by both links: identification, history records into
// RecordBuffer, then the ".his" file.

#include <cstdint>

struct DownloadContext;
class DownloadUi;
class Progress;

// A history answer is 103 bytes; stored with a trailing space it fills 104 bytes of a slot.
constexpr int VorneAnswerSize = 103;
constexpr int VorneStoredAnswerSize = 104;
constexpr int VorneHistorySlots = 122;  // slots 0..121 reach the ".his" file
constexpr int VorneIdentSlot = 121;

constexpr uint8_t VorneIdentRequest = 0xC0;
constexpr uint8_t VorneExtendedIdentRequest = 0xF0;
constexpr uint8_t VorneHistoryRequest = 0xE0;

// One history exchange over one link: the request byte out, the answer in.
class VorneHistoryLink {
  public:
    virtual ~VorneHistoryLink() = default;
    // True with the answer in answer[0..102]; bytes the link did not receive are zero. False when the
    // exchange failed: the link has shown its box and done what its kind of link does with the
    // progress window at that moment.
    virtual bool Exchange(uint8_t request, uint8_t* answer) = 0;
};

// True when the identification number (answer bytes 2..3) asks for the extended identification.
bool WantsExtendedIdent(const uint8_t* identAnswer);

// Runs the whole history download with `link` into base name + ".his". False when an exchange failed
// (nothing written) or the file was not written whole (context.WriteFailure says why); the caller closes
// the link and releases the window.
bool RunVorneHistory(DownloadContext& context, Progress& progress, VorneHistoryLink& link,
                     const char* baseName);

// Sets OutputFileName to base name + extension.
void SetVorneOutputName(DownloadContext& context, const char* baseName, const char* extension);

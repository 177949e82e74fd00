#pragma once
// The history exchange over each kind of link, with the failure boxes of that link.

#include "vorne/VorneHistory.h"

class DownloadUi;
class Progress;
class SerialPortParameter;
class NetworkPortParameter;

// FreeBuffer, WriteBuffer, ReadBuffer (103 bytes, block sum checked). A failure shows its box while
// the progress window is still up.
class SerialHistoryLink : public VorneHistoryLink {
  public:
    SerialHistoryLink(SerialPortParameter& link, DownloadUi& ui) : link_(link), ui_(ui) {}
    bool Exchange(uint8_t request, uint8_t* answer) override;

  private:
    SerialPortParameter& link_;
    DownloadUi& ui_;
};

// Send, then the answer gathered from the adapter's receptions, held to the serial link's tests (103
// bytes, block sum). A failure releases the progress window before its box.
class NetworkHistoryLink : public VorneHistoryLink {
  public:
    NetworkHistoryLink(NetworkPortParameter& link, DownloadUi& ui, Progress& progress)
        : link_(link), ui_(ui), progress_(progress) {}
    bool Exchange(uint8_t request, uint8_t* answer) override;

  private:
    NetworkPortParameter& link_;
    DownloadUi& ui_;
    Progress& progress_;
};

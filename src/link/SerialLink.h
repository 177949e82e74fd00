#pragma once
// A download's link over a local serial port: the Link over SerialPortParameter. Every request is
// preceded by a purge of both queues, so that bytes of an earlier answer are never taken for its own.

#include <chrono>
#include <string>
#include <utility>

#include "link/PortLink.h"
#include "link/SerialPortParameter.h"

namespace ondravel {

// How the port is opened for a download.
class SerialOpening {
  public:
    // The KAZUR way: the speed is agreed with the UPS (the fast one when `highSpeed`), and a download
    // that went through asks it back to 1200 baud at the end.
    static SerialOpening Negotiated(bool highSpeed) { return SerialOpening(true, highSpeed, 0); }
    // At one speed index, with nothing to undo at the end.
    static SerialOpening AtSpeed(int speedIndex) { return SerialOpening(false, false, speedIndex); }

    bool negotiated;
    bool highSpeed;
    int speedIndex;

  private:
    SerialOpening(bool negotiated, bool highSpeed, int speedIndex)
        : negotiated(negotiated), highSpeed(highSpeed), speedIndex(speedIndex) {}
};

// The UPS may answer the closing speed reset, which nothing reads: Finish notes in `quietUntil` (the
// download's SerialPortQuietUntil) until when that answer may still come (SerialLateAnswerMs after the
// reset), and Open waits out what is left of that time before it opens the port, whose purge on opening then
// drops the answer. A port not opened again within that time, or a UPS that does not answer, costs nothing.
class SerialLink : public PortLink<SerialPortParameter> {
  public:
    // Traces and counts into the download's own trace and counter, and stops at its request; opens the
    // port not before `quietUntil`, and moves it on at the end.
    SerialLink(const LinkWiring& wiring, SerialOpening opening,
               std::chrono::steady_clock::time_point& quietUntil);

    // The device to open, the fast speed's index and the line ("Local port ...") traced when the port
    // is opened.
    void SetPort(std::string device, int baudrateIndex, std::string line) {
        port_.PortName = std::move(device);
        port_.BaudrateIndex = baudrateIndex;
        portLine_ = std::move(line);
    }

    LinkWay Way() const override { return LinkWay::Serial; }
    bool Open() override;
    LinkResult Exchange(const LinkRequest& request, uint8_t* answer, int* count) override;
    LinkResult Send(const uint8_t* bytes, int length) override;
    void Finish() override;

  private:
    std::chrono::steady_clock::time_point& quietUntil_;
    SerialOpening opening_;
    std::string portLine_;
};

}  // namespace ondravel

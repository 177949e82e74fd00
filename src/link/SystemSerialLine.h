#pragma once
// The machine's own serial port (SerialLine.h): termios and poll() in SystemSerialLine_posix.cpp, the
// communications driver in overlapped mode in SystemSerialLine_win32.cpp.

#include "link/SerialLine.h"

namespace ondravel {

class SystemSerialLine : public SerialLine {
  public:
    SystemSerialLine() = default;
    ~SystemSerialLine() override = default;  // releases nothing: the link closes it first
    SystemSerialLine(const SystemSerialLine&) = delete;
    SystemSerialLine& operator=(const SystemSerialLine&) = delete;

    bool Open(const std::string& path, int baud, Trace& trace) override;
    bool Close() override;
    bool Purge(Trace& trace) override;
    unsigned NoPortCode() const override;
    long WriteAll(const uint8_t* bytes, unsigned count, const LinkClock& clock, Trace& trace) override;
    int WaitForBytes(uint8_t* buffer, int capacity, int waitMs, int abandonMs, Trace& trace,
                     unsigned* timeoutCode) override;
    void FlushInput() override;

  private:
    int baud_ = 0;  // the speed the port was opened at
};

}  // namespace ondravel

#pragma once
// The link to a UPS on a local serial port: open at one of three speeds, agree the speed with a KAZUR
// UPS, and exchange requests and answers under fixed time-out rules. Every operation reports success
// as a boolean and writes its problems to the trace ("Serial Error ...").
//
// Read rule: a read of n bytes ends when n bytes arrived, or 1000 ms after the last byte once at least
// one came, or after 1000 * n + 1000 ms in all; a read or write not finished 3000 ms after it started
// is abandoned ("Serial Error Timeout ReadFile: %u" / "... WriteFile: %u") and the input queue flushed.

#include <cstdint>
#include <string>

class SerialPortParameter {
public:
    SerialPortParameter() = default;
    ~SerialPortParameter() = default;  // releases nothing: the owner calls Close first
    SerialPortParameter(const SerialPortParameter&) = delete;
    SerialPortParameter& operator=(const SerialPortParameter&) = delete;

    // Device path; empty means no port chosen (Open fails).
    std::string PortName;
    // The open port's descriptor, -1 when closed.
    int PortHandle = -1;
    // 0 selects 19200 baud as the fast speed, any other value 115200.
    int32_t BaudrateIndex = 0;

    // Speed index 0 = 1200, 1 = 9600, any other = the fast speed. 8N1 raw, no flow control, queues
    // empty, RTS and DTR asserted. False (no trace line from this call but the open's errno text)
    // when the port is not open.
    bool Open(int speedIndex);
    bool Close();
    // Purges both directions; on failure traces "Serial Error: Free Buffer %u" and closes the port.
    bool FreeBuffer();
    bool WriteBuffer(const uint8_t* bytes, unsigned count);
    // True when exactly `expected` or `alternative` bytes arrived and passed CheckAnswer; the count is
    // then stored. On false the count place is untouched.
    bool ReadBuffer(uint8_t* buffer, int* count, int expected, int alternative, uint8_t checkKind);
    // The 1200 / 9600 / fast negotiation; `highSpeed` is "Maximum speed".
    bool Connect(bool highSpeed);
    // Sends the SB request with speed code "0" (back to 1200 baud); reads nothing.
    bool ResetSpeed();

    void BuildHrRequest(uint8_t* frame, uint8_t selector) const;
    void BuildGwRequest(uint8_t* frame, uint8_t countChar, uint8_t areaChar, int address) const;

    // Baud rate of a speed index under a BaudrateIndex.
    static int BaudForSpeedIndex(int speedIndex, int32_t baudrateIndex);
    // Baud rate the port was last opened at (0 when never opened).
    int CurrentBaud() const { return currentBaud_; }

private:
    int currentBaud_ = 0;
};

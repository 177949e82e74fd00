#pragma once
// A KAZUR exchange over the serial link: purge, write the request, read and check the answer.

#include "kazur/KazurExchange.h"

class SerialPortParameter;

class KazurSerialExchange : public KazurExchange {
  public:
    explicit KazurSerialExchange(SerialPortParameter& link);

    bool Exchange(const uint8_t* request, int length, int expected, int alternative) override;
    void RestartDataBar(Progress& progress, const char* text, int maximum) override;
    bool TracesNominalRequest() const override { return false; }

  private:
    SerialPortParameter& link_;
};

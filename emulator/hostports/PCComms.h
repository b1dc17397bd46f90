// TdmCommd: the host's serial, TCP and printer channels as the ports see them.
// No host channel is opened yet: the serial side never has a byte ready and
// drops what it is sent; printer bytes are collected (up to PrintedLimit, so
// a program printing for ever cannot exhaust memory) until a host printer
// takes them. The host-ports work replaces this with the real channels.
#pragma once

#include "io/PCPort.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nb {

class TdmCommd {
public:
    bool CanReadFromCom() const { return false; }
    uint8_t ReadFromComm() { return 0; }
    void OpenComm(TPCPort /*Port*/) {}
    void readytoreceive(bool /*Value*/) {}  // nothing to receive from
    void SendToComm(TPCPort& /*Device*/, uint8_t /*Value*/) {}
    void PrinterSend(uint8_t Value)
    {
        if (Printed.size() < PrintedLimit)
            Printed.push_back(Value);
    }
    static constexpr size_t PrintedLimit = 65536;

    bool recv = false;  // receiving a byte from the serial channel
    std::vector<uint8_t> Printed;
};

}  // namespace nb

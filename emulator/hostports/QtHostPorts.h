// TQtHostPorts: the host's serial devices, TCP and system printer through Qt,
// for THostChannels. The window runs Qt's event loop between ticks; the headless
// runner has none and asks for PumpEvents, so Service lets the sockets work.
#pragma once

#include "hostports/HostPorts.h"

namespace nb {

class TQtHostPorts final : public THostPorts {
public:
    explicit TQtHostPorts(bool PumpEvents)
        : FPumpEvents(PumpEvents) {}

    std::unique_ptr<TCommLine> OpenLine(const TLineSettings& Settings) override;
    std::unique_ptr<TPrinterOutput> OpenSystemPrinter() override;
    std::vector<std::string> LocalAddresses() override;
    void Service() override;

private:
    bool FPumpEvents;
};

// The host's own IPv4 addresses, loopback first: the choices of "Bound IP".
std::vector<std::string> HostAddresses();
// The serial devices the system knows ("/dev/ttyS0", "/dev/ttyUSB0", "COM3").
std::vector<std::string> SerialDevices();

}  // namespace nb

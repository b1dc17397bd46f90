/*
 * Supplies the serial, TCP and printer objects that TdmCommd uses, and lists the addresses and
 * devices to choose from. The Open functions construct a new object and hand over its ownership;
 * exceptions from the constructors pass through to the caller.
 */
#include "hostports/QtHostPorts.h"

#include "hostports/QtCommLine.h"
#include "hostports/QtSystemPrinter.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QSerialPortInfo>

namespace nb {

std::unique_ptr<TCommLine> TQtHostPorts::OpenLine(const TLineSettings& Settings)
{
    if (Settings.Tcp)
        return std::make_unique<TQtTcpLine>(Settings);
    return std::make_unique<TQtSerialLine>(Settings);
}

std::unique_ptr<TPrinterOutput> TQtHostPorts::OpenSystemPrinter()
{
    return std::make_unique<TQtSystemPrinter>();
}

std::vector<std::string> TQtHostPorts::LocalAddresses()
{
    return HostAddresses();
}

void TQtHostPorts::Service()
{
    // Socket signals are delivered inside this call, so a waiting peer may be accepted here.
    if (FPumpEvents)
        QCoreApplication::processEvents();
}

std::vector<std::string> HostAddresses()
{
    std::vector<std::string> loopback;
    std::vector<std::string> others;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        (address.isLoopback() ? loopback : others).push_back(address.toString().toStdString());
    }
    // The order matters because LineSettingsFor picks the bind address by its index in this list:
    // loopback entries come first, the rest keep the system's order.
    loopback.insert(loopback.end(), others.begin(), others.end());
    return loopback;
}

std::vector<std::string> SerialDevices()
{
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.push_back(info.systemLocation().toStdString());
    return devices;
}

}  // namespace nb

/*
 * Carries the link's bytes over a QSerialPort without blocking for input. SetPortName and
 * SetHardwareFlow store settings that Open then applies, while Write, Read and Dsr report failure
 * or nothing on a closed port. Idle is the wait used between bytes; it also lets the application
 * handle its events.
 */
#include "LinkSerialPort.h"

#include <QCoreApplication>
#include <QThread>

namespace nb {

TLinkSerialPort::TLinkSerialPort(QObject* Parent)
    : QObject(Parent)
{
    connect(&FPort, &QSerialPort::readyRead, this, &TLinkSerialPort::BytesArrived);
    connect(&FPort, &QSerialPort::dataTerminalReadyChanged, this, &TLinkSerialPort::LinesChanged);
}

// Case and outer blanks don't matter for the COM names: " com3 " gives /dev/ttyS2 outside Windows,
// since the digit is counted from 0 there. "COM10" has five characters and so passes through as a
// device name.
QString TLinkSerialPort::DeviceFor(const QString& Name)
{
    const QString upper = Name.trimmed().toUpper();
    if (upper.size() == 4 && upper.startsWith(QStringLiteral("COM")) && upper[3] >= QLatin1Char('1') &&
        upper[3] <= QLatin1Char('9')) {
#ifdef Q_OS_WIN
        return upper;
#else
        return QStringLiteral("/dev/ttyS") + QString::number(upper[3].unicode() - '1');
#endif
    }
    return Name.trimmed();
}

bool TLinkSerialPort::Open()
{
    // Open may be called on an open port; closing first lets a changed name take effect.
    Close();
    FPort.setPortName(DeviceFor(FName));
    FPort.setBaudRate(QSerialPort::Baud9600);
    FPort.setParity(QSerialPort::NoParity);
    FPort.setDataBits(QSerialPort::Data8);
    FPort.setStopBits(QSerialPort::OneStop);
    FPort.setFlowControl(QSerialPort::NoFlowControl);
    if (!FPort.open(QIODevice::ReadWrite)) {
        emit LinesChanged();
        return false;
    }
    // A pseudo-terminal has no modem lines: setting them may fail, which changes nothing here.
    FPort.setDataTerminalReady(FHardwareFlow);
    FPort.setRequestToSend(false);
    // Drops any error the two line settings left, so a successful open doesn't end with one.
    FPort.clearError();
    emit LinesChanged();
    return true;
}

void TLinkSerialPort::Close()
{
    if (FPort.isOpen()) {
        FPort.close();
        emit LinesChanged();
    }
}

bool TLinkSerialPort::DtrOn() const
{
    return FPort.isOpen() && FHardwareFlow;
}

bool TLinkSerialPort::Write(uint8_t Byte)
{
    if (!FPort.isOpen())
        return false;
    const char c = static_cast<char>(Byte);
    if (FPort.write(&c, 1) != 1)
        return false;
    FPort.flush();
    return true;
}

bool TLinkSerialPort::Dsr()
{
    return FPort.isOpen() && (FPort.pinoutSignals() & QSerialPort::DataSetReadySignal);
}

std::optional<uint8_t> TLinkSerialPort::Read()
{
    char c = 0;
    // Waiting zero milliseconds lets the port fetch bytes that have come in since the event loop
    // last ran, so a polling caller needn't return to that loop.
    if (FPort.isOpen() && FPort.bytesAvailable() == 0)
        FPort.waitForReadyRead(0);
    if (!FPort.isOpen() || FPort.read(&c, 1) != 1)
        return std::nullopt;
    return static_cast<uint8_t>(c);
}

void TLinkSerialPort::Idle(int Ms)
{
    QCoreApplication::processEvents();
    if (Ms > 0)
        QThread::msleep(static_cast<unsigned long>(Ms));
}

}  // namespace nb

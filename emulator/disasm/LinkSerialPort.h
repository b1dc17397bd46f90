// The link's serial port on QSerialPort: 9600 baud, no parity, 8 data bits, 1 stop bit; DTR
// and RTS off until hardware flow control raises DTR and asks for DSR. Opening may fail; the
// link's sends then fail.
#pragma once

#include "Z80Link.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace nb {

class TLinkSerialPort : public QObject, public TLinkPort {
    Q_OBJECT
public:
    explicit TLinkSerialPort(QObject* Parent = nullptr);

    // "COM1".."COM9" name the platform's serial devices (/dev/ttyS0.. on Linux); any other
    // text is a device name as it stands (a pseudo-terminal, /dev/ttyUSB0).
    static QString DeviceFor(const QString& Name);

    void SetPortName(const QString& Name) { FName = Name; }
    const QString& PortName() const { return FName; }
    void SetHardwareFlow(bool On) { FHardwareFlow = On; }
    bool HardwareFlow() const { return FHardwareFlow; }
    // False with ErrorText set when the port cannot be opened.
    bool Open();
    void Close();
    bool IsOpen() const { return FPort.isOpen(); }
    QString ErrorText() const { return FPort.errorString(); }
    bool DtrOn() const;

    // What arrived and nobody took yet, without taking it.
    qint64 BytesWaiting() const { return FPort.bytesAvailable(); }
    QByteArray Peek(qint64 Count) { return FPort.peek(Count); }
    QByteArray TakeAll() { return FPort.readAll(); }

    bool Write(uint8_t Byte) override;
    bool Dsr() override;
    std::optional<uint8_t> Read() override;
    void Idle(int Ms) override;

signals:
    void BytesArrived();
    void LinesChanged();

private:
    QSerialPort FPort;
    QString FName = QStringLiteral("COM1");
    bool FHardwareFlow = false;
};

}  // namespace nb

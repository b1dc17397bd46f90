// The line of the serial channel on the host: a serial device through
// QSerialPort, or a TCP connection through QTcpSocket, as the client that
// calls the peer or as the server (QTcpServer) that waits for it.
//
// Both keep at most TCommLine::FullMark received bytes (the peer is held back
// beyond that) and as many unsent ones: a byte that finds the output full waits
// a moment (StallWaitMs) for it to drain, then is dropped, and the status bar
// says the line is stalled until the output is down to ResumeMark again.
#pragma once

#include "hostports/HostPorts.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace nb {

// Puts Byte on Device within the output bound; Stalled carries the stall from
// one byte to the next. False: dropped.
bool PutBounded(QIODevice& Device, uint8_t Byte, bool& Stalled, const std::function<void(const std::string&)>& Report);

class TQtSerialLine final : public TCommLine {
public:
    // Opens the device with the settings; throws std::runtime_error.
    explicit TQtSerialLine(const TLineSettings& Settings);
    ~TQtSerialLine() override;
    bool CharReady() override;
    uint8_t GetChar() override;
    bool PutChar(uint8_t Byte) override;
    std::string Describe() const override;

private:
    QSerialPort FPort;
    bool FStalled = false;
};

class TQtTcpLine final : public TCommLine {
public:
    // A server listens at once; a client connects at once, waiting at most
    // ConnectWaitMs. Throws std::runtime_error.
    explicit TQtTcpLine(const TLineSettings& Settings);
    ~TQtTcpLine() override;
    bool CharReady() override;
    uint8_t GetChar() override;
    bool PutChar(uint8_t Byte) override;
    std::string Describe() const override;

    // The address and port a server listens on (the port the system chose for port 0).
    std::string ListenAddress() const;
    uint16_t ListenPort() const;

    static constexpr int ConnectWaitMs = 3000;

private:
    void Accept();
    void Take(QTcpSocket* Socket);
    std::string Peer() const;

    TLineSettings FSettings;
    QTcpServer FServer;
    std::unique_ptr<QTcpSocket> FSocket;
    bool FStalled = false;
};

}  // namespace nb

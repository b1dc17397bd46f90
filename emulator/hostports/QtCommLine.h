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

#include <QElapsedTimer>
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
    // A server listens at once; a client calls the peer at once, waiting at
    // most ConnectWaitMs. A client whose peer does not answer, or leaves later,
    // calls again when a byte is to be sent or looked for, FirstRetryMs after
    // the last call and twice as long after each unanswered one, at most
    // MaxRetryMs; bytes meanwhile are dropped. Throws std::runtime_error when
    // the settings cannot work (no address, a server address not of this host,
    // a port taken).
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
    static constexpr int FirstRetryMs = 250;
    static constexpr int MaxRetryMs = 8000;

private:
    void Accept();
    void Take(QTcpSocket* Socket);
    // A socket that has just been connected: its buffer bounds, and the status bar.
    void Ready(QTcpSocket& Socket);
    bool Connected() const { return FSocket && FSocket->state() == QAbstractSocket::ConnectedState; }
    // A client: calls the peer (once more), then waits the back-off before the next call.
    void Call();
    void CallAgainWhenDue();
    std::string Peer() const;

    TLineSettings FSettings;
    QTcpServer FServer;
    std::unique_ptr<QTcpSocket> FSocket;
    bool FStalled = false;
    QElapsedTimer FSinceCall;  // invalid: the next call is due at once
    int FRetryMs = FirstRetryMs;
    std::string FNoAnswer;  // why the last call found no peer; empty while connected
};

}  // namespace nb

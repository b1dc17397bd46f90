/*
 * Carries the machine's serial channel over Qt, through a serial device or a TCP connection that
 * this side calls or accepts. Both kinds send through PutBounded, which limits the output queue
 * and drops bytes once the peer stops taking them, and both cap Qt's input buffer at FullMark. A
 * serial device that does not open makes the constructor throw, whereas a TCP client may start
 * without an answer: CharReady and PutChar call the peer again, so retries happen only while the
 * line is used. Called and accepted connections both become usable in Ready.
 */
#include "hostports/QtCommLine.h"

#include <QElapsedTimer>
#include <QHostAddress>

#include <algorithm>

#include <stdexcept>

namespace nb {

namespace {

// How long one byte may wait for a full output to drain before it is dropped.
constexpr int StallWaitMs = 100;
// How long closing waits for the last bytes to go out.
constexpr int CloseWaitMs = 1000;

std::runtime_error Failure(const std::string& What, const QString& Reason)
{
    return std::runtime_error(What + ": " + Reason.toStdString());
}

QSerialPort::Parity ParityOf(int Index)
{
    switch (Index) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

}  // namespace

// Uses two thresholds so that the state does not flicker. At 3072 queued bytes it waits briefly,
// then marks the line stalled; from then on bytes are dropped without waiting until the queue is
// down to 1024. With 2000 bytes queued, a stalled line still drops and an unstalled one accepts.
// Report runs only when the state changes, not per dropped byte.
bool PutBounded(QIODevice& Device, uint8_t Byte, bool& Stalled, const std::function<void(const std::string&)>& Report)
{
    if (!Stalled && Device.bytesToWrite() >= static_cast<qint64>(TCommLine::FullMark)) {
        QElapsedTimer waited;
        waited.start();
        while (Device.bytesToWrite() >= static_cast<qint64>(TCommLine::FullMark) && waited.elapsed() < StallWaitMs) {
            // Only the rest of the allowance is passed on, so several short waits together keep to
            // StallWaitMs.
            if (!Device.waitForBytesWritten(static_cast<int>(StallWaitMs - waited.elapsed())))
                break;
        }
    }
    const qint64 queued = Device.bytesToWrite();
    const bool full = Stalled ? queued > static_cast<qint64>(TCommLine::ResumeMark)
                              : queued >= static_cast<qint64>(TCommLine::FullMark);
    if (full) {
        if (!Stalled && Report)
            Report("Serial line stalled: the peer takes no bytes, bytes are dropped");
        Stalled = true;
        return false;
    }
    if (Stalled && Report)
        Report("Serial line takes bytes again");
    Stalled = false;
    Device.putChar(static_cast<char>(Byte));
    return true;
}

TQtSerialLine::TQtSerialLine(const TLineSettings& S)
{
    const std::string what = "Serial device " + S.Device;
    FPort.setPortName(QString::fromStdString(S.Device));
    if (!FPort.open(QIODevice::ReadWrite))
        throw Failure(what, FPort.errorString());
    if (S.StopBits != 1 && S.StopBits != 2)
        throw std::runtime_error(what + ": stop bits must be 1 or 2, not " + std::to_string(S.StopBits));
    // Checked before the cast below, as Qt's enum has values for 5 to 8 only.
    if (S.DataBits < 5 || S.DataBits > 8)
        throw std::runtime_error(what + ": data bits must be 5 to 8, not " + std::to_string(S.DataBits));
    // The chain stops at the first setting refused, so errorString tells about that one.
    const bool set = FPort.setBaudRate(S.BaudRate) && FPort.setDataBits(static_cast<QSerialPort::DataBits>(S.DataBits)) && FPort.setParity(ParityOf(S.Parity)) && FPort.setStopBits(S.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && FPort.setFlowControl(QSerialPort::NoFlowControl);
    if (!set)
        throw Failure(what, FPort.errorString());
    // DTR on and RTS off, as the machine's port sets them. DSR is not
    // required: pseudo-terminals and many USB adapters have none.
    FPort.setDataTerminalReady(true);
    // RTS can be set by hand only because hardware flow control is off.
    FPort.setRequestToSend(false);
    FPort.setReadBufferSize(static_cast<qint64>(FullMark));
}

std::string TQtSerialLine::Describe() const
{
    return "Serial line on " + FPort.portName().toStdString() + " at " + std::to_string(FPort.baudRate()) + " baud";
}

bool TQtSerialLine::CharReady()
{
    return FPort.bytesAvailable() > 0;
}

uint8_t TQtSerialLine::GetChar()
{
    // Stays 0 if the read yields nothing.
    char c = 0;
    FPort.getChar(&c);
    return static_cast<uint8_t>(c);
}

bool TQtSerialLine::PutChar(uint8_t Byte)
{
    if (!PutBounded(FPort, Byte, FStalled, OnStatus))
        return false;
    // Sends what the device takes now instead of leaving it to the event loop.
    FPort.flush();
    return true;
}

TQtTcpLine::TQtTcpLine(const TLineSettings& S)
    : FSettings(S)
{
    // A server has no FSocket until a peer is accepted, so the other methods must allow for null.
    if (S.Server) {
        const QHostAddress bind = S.BindAddress.empty() ? QHostAddress(QHostAddress::LocalHost)
                                                        : QHostAddress(QString::fromStdString(S.BindAddress));
        if (bind.isNull())
            throw std::runtime_error("TCP: '" + S.BindAddress + "' is no address of this computer");
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
        if (!FServer.listen(bind, S.Port))
            throw Failure("TCP server on " + bind.toString().toStdString() + " port " + std::to_string(S.Port),
                          FServer.errorString());
        return;
    }
    if (S.Address.empty())
        throw std::runtime_error("TCP: no address to connect to");
    if (!S.BindAddress.empty() && QHostAddress(QString::fromStdString(S.BindAddress)).isNull())
        throw std::runtime_error("TCP: '" + S.BindAddress + "' is no address of this computer");
    FSocket = std::make_unique<QTcpSocket>();
    // Connected before Call, so that a connection made during the wait below already runs Ready.
    QObject::connect(FSocket.get(), &QTcpSocket::connected, FSocket.get(), [this] { Ready(*FSocket); });
    QObject::connect(FSocket.get(), &QTcpSocket::disconnected, FSocket.get(), [this] {
        // The peer left: the next byte calls it again at once.
        FSinceCall.invalidate();
        FRetryMs = FirstRetryMs;
        FNoAnswer = "it closed the connection";
        Report("TCP peer closed the connection");
    });
    QObject::connect(FSocket.get(), &QTcpSocket::errorOccurred, FSocket.get(), [this](QAbstractSocket::SocketError) {
        // Kept only while unconnected, as the reason Describe gives for a call that failed.
        if (!Connected())
            FNoAnswer = FSocket->errorString().toStdString();
    });
    Call();
    if (!FSocket->waitForConnected(ConnectWaitMs)) {
        FNoAnswer = FSocket->errorString().toStdString();
        // No answer is not an error here: abort returns the socket to the unconnected state, from
        // which CallAgainWhenDue may call again.
        FSocket->abort();
    }
}

void TQtTcpLine::Call()
{
    // Started before binding, so a failed bind also counts as a call and the next one waits its
    // turn.
    FSinceCall.start();
    if (!FSettings.BindAddress.empty() && !FSocket->bind(QHostAddress(QString::fromStdString(FSettings.BindAddress)))) {
        FNoAnswer = "binding to " + FSettings.BindAddress + ": " + FSocket->errorString().toStdString();
        return;
    }
    FSocket->connectToHost(QString::fromStdString(FSettings.Address), FSettings.Port);
}

void TQtTcpLine::CallAgainWhenDue()
{
    // A call still in progress is left alone; a server waits for its peer instead of calling.
    if (FSettings.Server || !FSocket || FSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    if (FSinceCall.isValid() && FSinceCall.elapsed() < FRetryMs)
        return;
    // Each unanswered call doubles the wait, so 500 ms would become 1000, up to MaxRetryMs. An
    // invalid timer means the peer just left: the call goes out at once and the wait is not
    // doubled.
    if (FSinceCall.isValid())
        FRetryMs = std::min(2 * FRetryMs, MaxRetryMs);
    Call();
    Report("TCP: calling " + Peer() + " again; bytes are dropped meanwhile");
}

TQtSerialLine::~TQtSerialLine()
{
    // The last bytes the machine sent still go out, within a bound.
    QElapsedTimer waited;
    waited.start();
    // A failed wait ends the loop too, so a dead device does not keep it spinning.
    while (FPort.bytesToWrite() > 0 && waited.elapsed() < CloseWaitMs && FPort.waitForBytesWritten(CloseWaitMs))
        ;
}

TQtTcpLine::~TQtTcpLine()
{
    if (!FSocket)
        return;
    // This cuts the signal handlers, not the connection: they use members and OnStatus, which must
    // not be reached during destruction.
    FSocket->disconnect();
    // The last bytes the machine sent still go out, within a bound.
    FSocket->disconnectFromHost();
    // With nothing left to send the socket may be unconnected already, and there is nothing to
    // wait for.
    if (FSocket->state() != QAbstractSocket::UnconnectedState)
        FSocket->waitForDisconnected(CloseWaitMs);
}

std::string TQtTcpLine::Peer() const
{
    return FSettings.Address + " port " + std::to_string(FSettings.Port);
}

void TQtTcpLine::Accept()
{
    // One signal may stand for several waiting peers, so the queue is emptied.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        if (FSocket && FSocket->state() == QAbstractSocket::ConnectedState) {
            // One peer at a time: the machine has one line.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The server is the parent of its sockets and would delete this one as well; from here
        // FSocket alone owns it.
        socket->setParent(nullptr);
        Take(socket);
    }
}

void TQtTcpLine::Take(QTcpSocket* Socket)
{
    // The old socket's handlers go first, so that deleting it reports nothing about the new peer.
    if (FSocket)
        FSocket->disconnect();
    FSocket.reset(Socket);
    QObject::connect(Socket, &QTcpSocket::disconnected, Socket, [this] { Report("TCP peer closed the connection"); });
    Ready(*Socket);
}

void TQtTcpLine::Ready(QTcpSocket& Socket)
{
    // A stall left from the previous peer would make the first byte report that the line takes
    // bytes again.
    FStalled = false;
    FRetryMs = FirstRetryMs;
    FNoAnswer.clear();
    Socket.setReadBufferSize(static_cast<qint64>(FullMark));
    // A small system buffer lets a stalled peer show up in bytesToWrite soon, where PutBounded
    // looks.
    Socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, static_cast<int>(FullMark));
    // Single bytes leave at once instead of being gathered into larger packets.
    Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Report("TCP peer connected: " + Socket.peerAddress().toString().toStdString() + " port " + std::to_string(Socket.peerPort()));
}

bool TQtTcpLine::CharReady()
{
    CallAgainWhenDue();
    return FSocket && FSocket->bytesAvailable() > 0;
}

uint8_t TQtTcpLine::GetChar()
{
    char c = 0;
    // FSocket may be null before the first peer, hence the need for a true CharReady first.
    FSocket->getChar(&c);
    return static_cast<uint8_t>(c);
}

bool TQtTcpLine::PutChar(uint8_t Byte)
{
    if (!Connected()) {
        // This byte is lost even if a call starts now, as connecting takes time; the call serves
        // later bytes.
        CallAgainWhenDue();
        return false;
    }
    if (!PutBounded(*FSocket, Byte, FStalled, OnStatus))
        return false;
    FSocket->flush();
    return true;
}

std::string TQtTcpLine::Describe() const
{
    if (FServer.isListening())
        return "TCP: waiting for a peer on " + ListenAddress() + " port " + std::to_string(ListenPort());
    if (!Connected())
        return "TCP: no answer from " + Peer() + " (" + FNoAnswer + "); calling again, bytes are dropped meanwhile";
    return "TCP: connected to " + Peer();
}

std::string TQtTcpLine::ListenAddress() const
{
    // Asked from the server rather than FSettings, whose address may be empty when loopback is
    // used.
    return FServer.serverAddress().toString().toStdString();
}

uint16_t TQtTcpLine::ListenPort() const
{
    return FServer.serverPort();
}

}  // namespace nb

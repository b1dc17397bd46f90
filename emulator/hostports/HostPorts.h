// What the host lends the machine's serial and printer channels: a line (a
// serial device or a TCP connection) and the system printer. THostChannels calls
// only these interfaces; the Qt adapters behind them live in QtHostPorts, so
// the machine and its tests build without Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nb {

// How to open the line, worked out from the options when it is first used.
struct TLineSettings {
    std::string Device;  // serial device ("/dev/ttyS0", "/dev/pts/3", "COM1")
    int BaudRate = 9600;
    int Parity = 0;  // 0 None, 1 Odd, 2 Even, 3 Mark, 4 Space
    int DataBits = 8;
    int StopBits = 1;
    bool Tcp = false;     // a TCP connection instead of the serial device
    bool Server = false;  // TCP: listen for the peer instead of calling it
    std::string Address;  // TCP client: the peer's host name or address
    uint16_t Port = 9437;
    std::string BindAddress;  // TCP: the local address; empty: loopback for a server, any for a client
};

// A byte stream to the host: the serial device or the TCP peer. Reading is
// buffered by the line itself up to a bound; writing never blocks for long.
class TCommLine {
public:
    // The line's output and input buffers hold at most this many bytes; a
    // stalled output takes bytes again once it is down to ResumeMark.
    static constexpr size_t FullMark = 3072;
    static constexpr size_t ResumeMark = 1024;

    virtual ~TCommLine() = default;
    virtual bool CharReady() = 0;
    // The next received byte; only after CharReady.
    virtual uint8_t GetChar() = 0;
    // Queues Byte for sending; false when it was dropped because the output
    // stays full (the peer does not take bytes) or no peer is connected. The
    // line reports a stall, and its end, through OnStatus.
    virtual bool PutChar(uint8_t Byte) = 0;
    // What the line is, for the status bar ("Serial line on /dev/ttyS0 at 9600 baud").
    virtual std::string Describe() const = 0;

    // A change the user should see in the status bar ("TCP peer connected").
    std::function<void(const std::string& Text)> OnStatus;

protected:
    void Report(const std::string& Text)
    {
        if (OnStatus)
            OnStatus(Text);
    }
};

// A printer that takes the printed bytes. Write throws std::runtime_error when
// the bytes cannot be kept.
class TPrinterOutput {
public:
    virtual ~TPrinterOutput() = default;
    virtual void Write(uint8_t Byte) = 0;
    // Printing has paused: a printer that collects text may print it now.
    virtual void Idle() {}
};

// The host's side of the channels. The Open functions throw
// std::runtime_error with the reason when the host cannot open the channel.
class THostPorts {
public:
    virtual ~THostPorts() = default;
    virtual std::unique_ptr<TCommLine> OpenLine(const TLineSettings& Settings) = 0;
    // The system's default printer ("WIN PRN").
    virtual std::unique_ptr<TPrinterOutput> OpenSystemPrinter() = 0;
    // The host's own addresses, the choices of "Bound IP".
    virtual std::vector<std::string> LocalAddresses() = 0;
    // Called between ticks while a channel is open: a front end without an
    // event loop lets the host's I/O run here.
    virtual void Service() {}
};

}  // namespace nb

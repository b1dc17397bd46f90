// Real parts for the channel tests: a socat pseudo-terminal pair, plain
// loopback sockets as the peer, Qt's events pumped for a bounded time, and a
// THostChannels with the Qt host ports as the program builds it.
#pragma once

#include "foundation/HostClock.h"
#include "foundation/LoopValues.h"
#include "foundation/StatusSink.h"
#include "hostports/OptionsSettings.h"
#include "hostports/HostChannels.h"
#include "hostports/QtHostPorts.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace hptest {

namespace fs = std::filesystem;

// Runs Qt's events until Done or Ms have passed; Done's last answer.
inline bool PumpUntil(const std::function<bool()>& Done, int Ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (Done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Done();
}

inline void Pump(int Ms)
{
    PumpUntil([] { return false; }, Ms);
}

// A file descriptor that closes itself.
class TFd {
public:
    explicit TFd(int Fd = -1)
        : FFd(Fd) {}
    TFd(TFd&& Other) noexcept
        : FFd(Other.FFd) { Other.FFd = -1; }
    TFd& operator=(TFd&& Other) noexcept
    {
        std::swap(FFd, Other.FFd);
        return *this;
    }
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Reads what arrives on Fd until Count bytes came or Ms passed; Qt's events run meanwhile.
inline std::string ReadFd(int Fd, size_t Count, int Ms = 5000)
{
    std::string got;
    PumpUntil([&] {
        pollfd p{Fd, POLLIN, 0};
        while (got.size() < Count && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(Fd, buffer, std::min(sizeof buffer, Count - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got.size() >= Count;
    },
              Ms);
    return got;
}

inline void WriteFd(int Fd, const std::string& Bytes)
{
    ASSERT_EQ(::write(Fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
}

// Two pseudo-terminals joined by socat: what is written to one is read from the other.
class TPtyPair {
public:
    explicit TPtyPair(const fs::path& Dir)
        : A(Dir / "ttyA"), B(Dir / "ttyB")
    {
        FSocat.start(QStringLiteral("socat"),
                     {QString::fromStdString("pty,raw,echo=0,link=" + A.string()),
                      QString::fromStdString("pty,raw,echo=0,link=" + B.string())});
        EXPECT_TRUE(FSocat.waitForStarted(5000)) << "socat does not start";
        const bool ready = PumpUntil([this] { return fs::exists(A) && fs::exists(B); });
        EXPECT_TRUE(ready) << "socat made no pseudo-terminals";
    }
    ~TPtyPair()
    {
        FSocat.terminate();
        FSocat.waitForFinished(3000);
    }
    // The far end, opened as a test peer opens it.
    TFd OpenB() const { return TFd(::open(B.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)); }

    fs::path A, B;

private:
    QProcess FSocat;
};

// A listening loopback socket on Port, or on one the system chooses when Port
// is 0 (Port then says which); ReceiveBuffer > 0 makes each accepted peer a slow reader.
inline TFd ListenLoopback(uint16_t& Port, int ReceiveBuffer = 0)
{
    TFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    const int on = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (ReceiveBuffer > 0)
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(Port);
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd.Get(), 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    Port = ntohs(address.sin_port);
    return fd;
}

// The next peer of a listening socket, waiting at most Ms while Qt's events run.
inline TFd AcceptPeer(int Listener, int Ms = 5000)
{
    int peer = -1;
    PumpUntil([&] {
        pollfd p{Listener, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0)
            peer = ::accept(Listener, nullptr, nullptr);
        return peer >= 0;
    },
              Ms);
    if (peer >= 0)
        ::fcntl(peer, F_SETFL, O_NONBLOCK);
    return TFd(peer);
}

// A loopback port that nothing listens on now.
inline uint16_t FreePort()
{
    uint16_t port = 0;
    ListenLoopback(port);
    return port;
}

inline TFd ConnectLoopback(uint16_t Port)
{
    TFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(Port);
    EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::fcntl(fd.Get(), F_SETFL, O_NONBLOCK);
    return fd;
}

// The channels as the program builds them, in a fresh program folder.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-hostports-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(Home);
        fs::create_directories(Home);
        Comms.Home = Home;
        Comms.SetHost(&Host);
    }
    void TearDown() override { fs::remove_all(Home); }

    // The twelve enable-register values the OS writes for Byte on the serial
    // line (bit 5), the printer line held idle (bit 7) and bit 4 on: idle,
    // start, the data bits from the lowest, two stop bits.
    static std::vector<uint8_t> SerialBits(uint8_t Byte)
    {
        std::vector<uint8_t> values{0xB0, 0x90};
        for (int i = 0; i < 8; ++i)
            values.push_back((Byte >> i) & 1 ? 0xB0 : 0x90);
        values.insert(values.end(), {0xB0, 0xB0});
        return values;
    }
    // Sends the values as the port layer does: the recorded device, one call each.
    void Send(const std::vector<uint8_t>& Values)
    {
        for (uint8_t v : Values)
            Comms.SendToComm(Device, v);
    }
    // Receives one byte as the OS does: ready, then ten status reads once a byte waits.
    std::vector<uint8_t> ReceiveBits()
    {
        Comms.readytoreceive(true);
        EXPECT_TRUE(PumpUntil([this] { return Comms.CanReadFromCom(); })) << "no byte arrived";
        std::vector<uint8_t> bits;
        for (int i = 0; i < 10 && Comms.CanReadFromCom(); ++i)
            bits.push_back(Comms.ReadFromComm());
        return bits;
    }
    static uint8_t ByteOf(const std::vector<uint8_t>& Bits)
    {
        uint8_t b = 0;
        for (size_t i = 2; i < Bits.size(); ++i)
            b = static_cast<uint8_t>(b | Bits[i] << (i - 2));
        return b;
    }

    fs::path Home;
    nb::TOptionsSettings Options;
    nb::TLoopValues Loop;
    nb::TStatusSink Status;
    nb::TSystemClock Clock;
    nb::TQtHostPorts Host{true};
    nb::THostChannels Comms{Options, Loop, Status, Clock};
    nb::TPCPort Device = nb::TPCPort::pcpCOM1;
};

}  // namespace hptest

// The serial channel as a TCP link on loopback: the machine as client and as
// server, a peer that goes away mid-byte, one that never stops sending and
// one that never reads.
#include "ChannelSupport.h"

#include "hostports/QtCommLine.h"

namespace hptest {
namespace {

class TcpLineTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        Options.TcpEnabled = true;
    }
    void Serve(uint16_t Port)
    {
        Options.ClientServer = 1;
        Options.TcpPort = std::to_string(Port);
        Comms.OpenComm(nb::TPCPort::pcpCOM1);
        ASSERT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
    }
    void SendByte(uint8_t Byte)
    {
        Device = nb::TPCPort::pcpCOM1;
        Send(SerialBits(Byte));
    }
};

TEST_F(TcpLineTest, ClientSendsToAListener)
{
    uint16_t port = 0;
    TFd listener = ListenLoopback(port);
    Options.TcpAddress = "127.0.0.1";
    Options.TcpPort = std::to_string(port);
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    ASSERT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
    TFd peer = AcceptPeer(listener.Get());
    ASSERT_GE(peer.Get(), 0);
    for (char c : std::string("OK\r"))
        SendByte(static_cast<uint8_t>(c));
    EXPECT_EQ(ReadFd(peer.Get(), 3), "OK\r");
}

// A peer that does not listen yet: the status bar says so, the bytes meanwhile
// are dropped, and the line calls again, less and less often, until the peer is there.
TEST_F(TcpLineTest, ClientCallsAgainWithABackOffUntilThePeerListens)
{
    uint16_t port = FreePort();
    Options.TcpAddress = "127.0.0.1";
    Options.TcpPort = std::to_string(port);
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    EXPECT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
    EXPECT_TRUE(Status.Panel(1).starts_with("TCP: no answer from 127.0.0.1 port " + std::to_string(port)))
        << Status.Panel(1);

    int calls = 0;
    Status.OnPanel = [&](int, const std::string& Text) { calls += Text.starts_with("TCP: calling 127.0.0.1") ? 1 : 0; };
    // A program that sends all the time for a second: the first call again
    // comes after a quarter second, each next one after twice the wait.
    PumpUntil([&] {
        SendByte('a');
        return false;
    },
              1000);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 3);

    TFd listener = ListenLoopback(port);
    ASSERT_TRUE(PumpUntil([&] {
        if (Status.Panel(1).starts_with("TCP peer connected"))
            return true;
        SendByte('b');
        return false;
    },
                          2 * nb::TQtTcpLine::MaxRetryMs))
        << Status.Panel(1);
    TFd peer = AcceptPeer(listener.Get());
    ASSERT_GE(peer.Get(), 0);
    SendByte('c');
    EXPECT_EQ(ReadFd(peer.Get(), 2, 300), "c");
}

TEST_F(TcpLineTest, ServerOnLoopbackExchangesBothWays)
{
    const uint16_t port = FreePort();
    Serve(port);
    EXPECT_EQ(Status.Panel(1), "TCP: waiting for a peer on 127.0.0.1 port " + std::to_string(port));
    TFd peer = ConnectLoopback(port);
    ASSERT_TRUE(PumpUntil([&] { return Status.Panel(1).starts_with("TCP peer connected: 127.0.0.1"); }))
        << Status.Panel(1);
    SendByte('N');
    EXPECT_EQ(ReadFd(peer.Get(), 1), "N");
    WriteFd(peer.Get(), "B");
    EXPECT_EQ(ByteOf(ReceiveBits()), 'B');
}

TEST_F(TcpLineTest, PeerThatLeavesMidByteCrashesNothing)
{
    const uint16_t port = FreePort();
    Serve(port);
    TFd peer = ConnectLoopback(port);
    WriteFd(peer.Get(), "AB");
    Comms.readytoreceive(true);
    ASSERT_TRUE(PumpUntil([this] { return Comms.CanReadFromCom(); }));
    std::vector<uint8_t> bits;
    for (int i = 0; i < 4; ++i)
        bits.push_back(Comms.ReadFromComm());
    peer.Close();
    ASSERT_TRUE(PumpUntil([&] { return Status.Panel(1) == "TCP peer closed the connection"; })) << Status.Panel(1);
    while (Comms.CanReadFromCom())
        bits.push_back(Comms.ReadFromComm());
    EXPECT_EQ(bits.size(), 10u);
    EXPECT_EQ(ByteOf(bits), 'A');
    // What the peer sent before leaving is still delivered.
    EXPECT_EQ(ByteOf(ReceiveBits()), 'B');
    // Bytes for a peer that is gone are dropped.
    SendByte('x');
    EXPECT_EQ(Comms.cnt, 0);
    // A new peer takes the line.
    TFd next = ConnectLoopback(port);
    ASSERT_TRUE(PumpUntil([&] { return Status.Panel(1).starts_with("TCP peer connected"); })) << Status.Panel(1);
    SendByte('y');
    EXPECT_EQ(ReadFd(next.Get(), 1), "y");
}

TEST_F(TcpLineTest, EndlessSenderIsHeldBackAtTheBufferMark)
{
    const uint16_t port = FreePort();
    nb::TLineSettings settings;
    settings.Tcp = true;
    settings.Server = true;
    settings.Port = port;
    nb::TQtTcpLine line(settings);
    TFd peer = ConnectLoopback(port);
    // The peer writes as long as the line lets it; the machine reads nothing.
    const std::string block(65536, 'x');
    size_t written = 0;
    for (int round = 0; round < 200; ++round) {
        const ssize_t n = ::write(peer.Get(), block.data(), block.size());
        if (n > 0)
            written += static_cast<size_t>(n);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(written, nb::TCommLine::FullMark);
    size_t held = 0;
    while (line.CharReady() && held <= 10 * nb::TCommLine::FullMark) {
        line.GetChar();
        ++held;
    }
    EXPECT_GT(held, 0u);
    EXPECT_LE(held, nb::TCommLine::FullMark);
}

TEST_F(TcpLineTest, StalledPeerDropsBytesAndTheStatusBarSaysSo)
{
    uint16_t port = 0;
    TFd listener = ListenLoopback(port, 4096);
    Options.TcpAddress = "127.0.0.1";
    Options.TcpPort = std::to_string(port);
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    TFd peer = AcceptPeer(listener.Get());
    ASSERT_GE(peer.Get(), 0);
    // The peer reads nothing: within a bounded number of bytes the line stalls.
    size_t sent = 0;
    while (Status.Panel(1).find("stalled") == std::string::npos && sent < 4'000'000) {
        SendByte('s');
        ++sent;
    }
    EXPECT_EQ(Status.Panel(1), "Serial line stalled: the peer takes no bytes, bytes are dropped");
    // While stalled every byte is dropped.
    for (int i = 0; i < 1000; ++i)
        SendByte('d');
    // The peer reads again: the line takes bytes once its output has drained.
    const std::string drained = ReadFd(peer.Get(), sent, 3000);
    EXPECT_GT(drained.size(), 0u);
    EXPECT_EQ(drained.find('d'), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] {
        SendByte('e');
        ReadFd(peer.Get(), 65536, 1);
        return Status.Panel(1) == "Serial line takes bytes again";
    }));
}

}  // namespace
}  // namespace hptest

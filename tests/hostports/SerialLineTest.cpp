// The serial channel on a real pseudo-terminal pair: bits the OS writes become
// bytes on the far end, bytes written there come back bit by bit.
#include "ChannelSupport.h"

#include "../TestFiles.h"

namespace hptest {
namespace {

// Feeds the channel the register values that the OS writes and compares them with the bytes at the
// far end of a pseudo-terminal, then does the same in the other direction. The fixture names end A
// in the options and holds end B open as Far, so a test only has to call OpenComm before it sends
// or receives. A finished frame sets Device to pcpNone, and a test must set it again before the
// next byte can go out. The settings test at the end opens no device and checks only how options
// become line settings.
class SerialLineTest : public ChannelTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates Home, where socat places its links, and gives Comms its
        // host.
        ChannelTest::SetUp();
        Pty = std::make_unique<TPtyPair>(Home);
        Options.ComDevice = Pty->A.string();
        Far = Pty->OpenB();
        ASSERT_GE(Far.Get(), 0);
    }

    void TearDown() override
    {
        // Far is closed and socat stopped before the base class removes the folder that holds the
        // links.
        Far.Close();
        Pty.reset();
        ChannelTest::TearDown();
    }

    std::unique_ptr<TPtyPair> Pty;
    TFd Far;
};

TEST_F(SerialLineTest, TwelveCallsPutTheByteOnTheLine)
{
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    ASSERT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
    EXPECT_EQ(Status.Panel(1), "Serial line on " + Pty->A.string() + " at 19200 baud");
    // Bit 5 carries 1, 0, then 1,0,0,0,0,0,1,0 and 1, 1; bit 7 held at 1.
    Send({0xA0, 0x80, 0xA0, 0x80, 0x80, 0x80, 0x80, 0x80, 0xA0, 0x80, 0xA0, 0xA0});
    // The twelfth value completes the frame, and SendToComm clears the caller's Device.
    EXPECT_EQ(Device, nb::TPCPort::pcpNone);
    // The data bits come lowest first: 1,0,0,0,0,0,1,0 is 1 + 64 = 41h, 'A'.
    EXPECT_EQ(ReadFd(Far.Get(), 1), "A");
    // The next byte goes only once the port layer has recognised the line again.
    Send(SerialBits('B'));
    // Silence can only be shown by waiting, so a short limit replaces the default five seconds.
    EXPECT_EQ(ReadFd(Far.Get(), 1, 200), "");
    Device = nb::TPCPort::pcpCOM1;
    Send(SerialBits('B'));
    EXPECT_EQ(ReadFd(Far.Get(), 1), "B");
}

TEST_F(SerialLineTest, ReceivedByteComesBackBitByBit)
{
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    WriteFd(Far.Get(), "AZ");
    // Two leading zeros come before the data bits of 'A', lowest first; ByteOf therefore starts at
    // index 2.
    EXPECT_EQ(ReceiveBits(), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    // The tenth read ends the byte and drops the ready state; ReceiveBits raises it again for 'Z'.
    EXPECT_FALSE(Comms.recv);
    // Not ready: the next byte waits until the machine says it is.
    EXPECT_FALSE(Comms.CanReadFromCom());
    EXPECT_EQ(ByteOf(ReceiveBits()), 'Z');
}

TEST_F(SerialLineTest, NoComOpensNothingAndCountsNoBits)
{
    Options.ComPort = 4;  // "No COM"
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    EXPECT_FALSE(Comms.Com1.Opened);
    Send(SerialBits('A'));
    EXPECT_EQ(Comms.cnt, 0);
    EXPECT_EQ(ReadFd(Far.Get(), 1, 200), "");
}

TEST_F(SerialLineTest, PrinterStartBitWins)
{
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    Comms.OpenComm(nb::TPCPort::pcpPRN);
    // The start bit with bits 5 and 7 set; then 'B' (42h) on bit 7, bit 5 held at 1.
    Send({0xA0, 0xA0, 0x20, 0xA0, 0x20, 0x20, 0x20, 0x20, 0xA0, 0x20, 0xA0, 0xA0});
    EXPECT_EQ(Device, nb::TPCPort::pcpNone);
    const std::string printed = nbtest::ReadText(Home / "PrinterNew.Prn");
    ASSERT_FALSE(printed.empty());
    // The file header comes first, so only the last byte is compared. Had bit 5 been taken
    // instead, its eight ones would have made FFh.
    EXPECT_EQ(printed.back(), 'B');
    EXPECT_EQ(ReadFd(Far.Get(), 1, 200), "");
}

TEST_F(SerialLineTest, DeviceThatCannotOpenLeavesAMessageAndDropsBytes)
{
    // Replaces the working device from SetUp, and must do so before OpenComm reads the options.
    Options.ComDevice = (Home / "no-such-tty").string();
    Comms.OpenComm(nb::TPCPort::pcpCOM1);
    EXPECT_TRUE(Comms.Com1.Opened);  // marked open: later bytes go nowhere
    EXPECT_NE(Loop.PendingMessage.find("no-such-tty"), std::string::npos) << Loop.PendingMessage;
    EXPECT_NE(Loop.PendingMessage.find("Goto General Options and select a valid com port."), std::string::npos);
    Send(SerialBits('A'));
    // The frame is still counted to its end, so Device and cnt finish as they do after a byte that
    // was sent.
    EXPECT_EQ(Device, nb::TPCPort::pcpNone);
    EXPECT_EQ(Comms.cnt, 0);
}

TEST(LineSettingsTest, FromTheOptions)
{
    struct Case {
        const char* What;
        std::function<void(nb::TOptionsSettings&)> Set;
        std::function<void(const nb::TLineSettings&)> Check;
    };
    // Stands in for the host's own addresses; LocalIP is an index into this list, counted from 0.
    const std::vector<std::string> local{"127.0.0.1", "192.0.2.7"};
    const Case cases[] = {
        {"defaults", [](auto&) {},
         [](const nb::TLineSettings& s) {
             EXPECT_EQ(s.Device, "/dev/ttyS0");
             EXPECT_EQ(s.BaudRate, 19200);
             EXPECT_EQ(s.StopBits, 2);
             EXPECT_EQ(s.DataBits, 8);
             EXPECT_FALSE(s.Tcp);
         }},
        {"Com3 and its own device",
         [](auto& o) { o.ComPort = 2; },
         [](const nb::TLineSettings& s) { EXPECT_EQ(s.Device, "/dev/ttyS2"); }},
        {"a device named by the user",
         [](auto& o) { o.ComDevice = "/dev/ttyUSB0"; },
         [](const nb::TLineSettings& s) { EXPECT_EQ(s.Device, "/dev/ttyUSB0"); }},
        {"unreadable texts",
         [](auto& o) { o.Baud = 9; o.StopBits = "x"; o.DataBits = ""; o.Parity = 2; },
         [](const nb::TLineSettings& s) {
             // The fallbacks are not the defaults: an index of 9 gives 9600 baud where untouched
             // options give 19200, and an unreadable stop bit text gives 1 instead of 2.
             EXPECT_EQ(s.BaudRate, 9600);
             EXPECT_EQ(s.StopBits, 1);
             EXPECT_EQ(s.DataBits, 8);
             EXPECT_EQ(s.Parity, 2);
         }},
        {"TCP server on the second address",
         [](auto& o) { o.TcpEnabled = true; o.ClientServer = 1; o.TcpPort = "2323"; o.LocalIP = 1; },
         [](const nb::TLineSettings& s) {
             EXPECT_TRUE(s.Tcp);
             EXPECT_TRUE(s.Server);
             EXPECT_EQ(s.Port, 2323);
             // LocalIP 1 picks the second entry of the list.
             EXPECT_EQ(s.BindAddress, "192.0.2.7");
         }},
        {"TCP client, Bound IP beyond the list",
         [](auto& o) { o.TcpEnabled = true; o.TcpAddress = "example.invalid"; o.LocalIP = 5; },
         [](const nb::TLineSettings& s) {
             EXPECT_FALSE(s.Server);
             EXPECT_EQ(s.Address, "example.invalid");
             // This case sets no port, so the value comes from the default options.
             EXPECT_EQ(s.Port, 9437);
             // Index 5 lies outside the two entries and leaves the bind address empty instead of
             // failing.
             EXPECT_EQ(s.BindAddress, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Fresh options for each case, so no setting carries over to the next.
        nb::TOptionsSettings options;
        c.Set(options);
        c.Check(nb::LineSettingsFor(options, local));
    }
    nb::TOptionsSettings bad;
    bad.TcpEnabled = true;
    // Unlike the serial texts, a bad port has no fallback: a word, or a number just outside 1 to
    // 65535, throws.
    for (const char* port : {"telnet", "0", "65536"}) {
        bad.TcpPort = port;
        EXPECT_THROW(nb::LineSettingsFor(bad, local), std::runtime_error) << port;
    }
}

}  // namespace
}  // namespace hptest

// The open firmware's LPRINT, SEND and RECV through the headless emulator to a
// real pseudo-terminal, a loopback TCP peer and a printer file.
#include "ChannelSupport.h"

#include "../TestFiles.h"
#include "../firmware/FirmwareSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace hptest {
namespace {

// Types BASIC commands into the emulated machine through Run, which is given Host so that the
// channels reach real devices. Each fixture test sets up its far end or printer path before Run,
// then checks what came out there and, where it matters, the screen text in Output or the messages
// in Errors. The option test at the end needs no fixture and expects RunHeadless to refuse its
// arguments.
class ChannelFirmwareTest : public fwtest::FirmwareTest {
protected:
    bool Shows(const std::string& Row) const
    {
        std::istringstream rows(Output);
        for (std::string line; std::getline(rows, line);) {
            // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the
            // whole row is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            // The whole row must match: the echoed command "PRINT still here" does not pass for
            // its result "still here".
            if (line == Row)
                return true;
        }
        return false;
    }

    nb::TQtHostPorts Host{true};
};

TEST_F(ChannelFirmwareTest, SendPutsTheTextOnTheSerialDevice)
{
    TPtyPair pty(Home);
    TFd far = pty.OpenB();
    ASSERT_TRUE(Run({"--serial", pty.A.string(), "--type", "SEND Hello, line\\r", "--print-screen"}, &Host));
    EXPECT_TRUE(Shows("> SEND Hello, line")) << Output;
    // Twelve bytes are the 11 characters of the text and the carriage return.
    EXPECT_EQ(ReadFd(far.Get(), 12), "Hello, line\r");
    EXPECT_EQ(Errors, "");
}

TEST_F(ChannelFirmwareTest, RecvShowsWhatArrivesAndSendWorksAfterIt)
{
    TPtyPair pty(Home);
    TFd far = pty.OpenB();
    // Written before the machine starts, so the bytes wait in the pseudo-terminal until RECV reads
    // them.
    WriteFd(far.Get(), "Hi there\r\n\x01!");
    // The device as the options window stores it.
    nbtest::WriteText(Home / "Config.Ini", "[ComPorts]\nPort=1\nDevice=" + pty.A.string() + "\n");
    // ESC ends RECV; the SEND after it still reaches the line.
    ASSERT_TRUE(Run({"--type", "RECV\\r\x1bSEND OK\\r", "--print-screen"}, &Host));
    EXPECT_TRUE(Shows("Receiving - STOP or ESC ends")) << Output;
    EXPECT_TRUE(Shows("Hi there")) << Output;
    EXPECT_TRUE(Shows(".!")) << Output;  // a control code shows as a dot
    EXPECT_EQ(ReadFd(far.Get(), 3), "OK\r");
}

TEST_F(ChannelFirmwareTest, LprintWritesThePrinterFile)
{
    const fs::path file = Home / "printed.txt";
    ASSERT_TRUE(Run({"--printer", file.string(), "--type", "LPRINT Hello printer\\r"}, &Host));
    const std::string printed = nbtest::ReadText(file);
    // Only the start and the end are compared, because the date line between them changes with
    // every run.
    EXPECT_TRUE(printed.starts_with("=====================\nNewbrain Printer File\n")) << printed;
    EXPECT_TRUE(printed.ends_with("=====================\nHello printer\r\n")) << printed;
}

// The machine runs on, and the run ends with status 1: a file could not be written.
TEST_F(ChannelFirmwareTest, UnwritablePrinterFileKeepsTheMachineRunning)
{
    const fs::path file = Home / "no-folder" / "printed.txt";
    ASSERT_TRUE(Run({"--printer", file.string(), "--type", "LPRINT lost\\rPRINT still here\\r", "--print-screen"},
                    &Host, 1));
    EXPECT_TRUE(Errors.starts_with("printed.txt is invalid try change options!!!\n")) << Errors;
    EXPECT_TRUE(Shows("still here")) << Output;
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(ChannelFirmwareTest, TcpClientExchangesWithALoopbackListener)
{
    QTcpServer listener;
    // Port 0 lets the system pick a free port, which serverPort() reports below.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    // The headless runner runs the events that accept the machine's call.
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        peer = listener.nextPendingConnection();
        peer->write("PONG\r");
    });
    const std::string address = "127.0.0.1:" + std::to_string(listener.serverPort());
    ASSERT_TRUE(Run({"--tcp", address, "--type", "SEND PING\\rRECV\\r", "--print-screen"}, &Host));
    EXPECT_TRUE(Shows("PONG")) << Output;
    // Stays null if no call was accepted. The listener owns the socket, so it must outlive its use
    // here.
    ASSERT_NE(peer, nullptr);
    // Run has returned, so events must be pumped here for the last bytes to reach the socket's
    // buffer.
    ASSERT_TRUE(PumpUntil([&] { return peer->bytesAvailable() >= 5; }));
    EXPECT_EQ(peer->readAll().toStdString(), "PING\r");
}

TEST(HeadlessChannelOptionsTest, BadValuesAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--tcp", "localhost"}, {"--tcp", ":23"}, {"--tcp", "host:0"}, {"--tcp-listen", "70000"}, {"--tcp-listen", "x"}, {"--serial", "/dev/ttyS0", "--tcp-listen", "2323"}, {"--printer"}};
    for (std::vector<std::string> args : cases) {
        args.insert(args.begin(), "--headless");
        std::ostringstream out, err;
        EXPECT_EQ(nb::RunHeadless(args, fs::temp_directory_path(), out, err), 2) << args[1];
        EXPECT_NE(err.str().find("usage:"), std::string::npos);
    }
}

}  // namespace
}  // namespace hptest

// The link to a Z80 over a real pseudo-terminal: the bytes each command puts on the line, read at
// the far end, and a small receiver that answers the echo, receive and read-memory commands.
#include "PtyPair.h"

#include "AsmContext.h"
#include "AsmTestSupport.h"
#include "CompiledList.h"
#include "LinkSerialPort.h"
#include "ObjectOutput.h"
#include "Z80Link.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace {

using namespace nb;
using linktest::TPtyPair;
using linktest::TReceiver;

// Every test gets a new pseudo-terminal pair, an open port and a link built on that port. The port
// opens the near end by its name, as an ordinary serial device, while a TReceiver reads and
// answers on the far end.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on to poll
        // a far end that never opened.
        ASSERT_TRUE(Pty.Ready());
        Port.SetPortName(QString::fromStdString(Pty.Near.string()));
        ASSERT_TRUE(Port.Open()) << Port.ErrorText().toStdString();
    }
    // The order of these members matters: the link takes the port in its initializer, so the port
    // must be declared first. Destruction runs in reverse, which ends the link and the port before
    // the terminal pair goes away.
    TPtyPair Pty;
    TLinkSerialPort Port;
    TZ80Link Link{Port};
};

// Assembles Source and returns its link image by value, so the context and list may end here.
// Assembly errors are reported without stopping, and the caller still gets an image.
std::vector<uint8_t> Program(const std::string& Source)
{
    TAsmContext context;
    TCompiledList list(context);
    list.MakeAbsolute(0);
    list.Compile2(Source);
    EXPECT_EQ(list.Errors(), 0);
    return LinkProgramImage(list);
}

TEST_F(LinkTest, SendByteAndSendProgramPutTheirSequencesOnTheLine)
{
    // A raw receiver records without answering, and its record grows over the whole test. Later
    // checks therefore compare against everything sent so far or look at the tail only.
    TReceiver receiver(Pty, true);
    ASSERT_TRUE(Link.SendByteCommand(28672, 65));
    // 28672 is 7000h and goes out low byte first, as 00 70.
    EXPECT_EQ(receiver.ReceivedAtLeast(6), (std::vector<uint8_t>{0x55, 0x00, 0x70, 0x01, 0x00, 0x41}));

    const std::vector<uint8_t> image = Program("  ORG 7000H\n  LD A,41H\n  RET\n");
    std::vector<int> progress;
    Link.OnProgress = [&](int Done, int Total) { progress.push_back(Done * 100 + Total); };
    ASSERT_TRUE(Link.SendProgram(image, 0x7000));
    const std::vector<uint8_t> expected = {0x55, 0x00, 0x70, 0x01, 0x00, 0x41,         // the first command
                                           0x55, 0x00, 0x70, 0x06, 0x00,               // U, address, count - 1
                                           0x3E, 0x41, 0xC9, 0x00, 0x00, 0x00, 0x00};  // three bytes, four zeros
    EXPECT_EQ(receiver.ReceivedAtLeast(expected.size()), expected);
    // 706 unpacks to Done 7 and Total 6: seven image bytes went out, while Total equals the 6 in
    // the count field.
    EXPECT_EQ(progress.back(), 706);

    ASSERT_TRUE(Link.SendChars("AB", true));
    ASSERT_TRUE(Link.Execute());
    const auto all = receiver.ReceivedAtLeast(expected.size() + 4);
    // The 13 comes from the true flag of SendChars, and the X from Execute.
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 4, all.end()), (std::vector<uint8_t>{'A', 'B', 13, 'X'}));
}

// What the link's fields take: decimal, or hexadecimal with a mark; anything else is refused
// (it would otherwise send to address 0).
TEST(LinkNumberTest, DecimalOrMarkedHexadecimalWithinTheRange)
{
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"28672", 28672},
        {"7000h", 0x7000},
        {"7000H", 0x7000},
        {"$7000", 0x7000},
        {"0x7000", 0x7000},
        {"0XfFfF", 0xFFFF},
        {" 255 ", 255},
        {"0", 0},
        {"ffh", 0xFF},
        {"", std::nullopt},
        {"7000x", std::nullopt},
        {"E000", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"h", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"65536", std::nullopt},
        {"10000h", std::nullopt},
        {"$70 00", std::nullopt},
        {"0x7000h", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LinkNumber(text, 0xFFFF), value) << "'" << text << "'";
    // The limit itself is allowed: 255 passes with a limit of FFh, while 100h is 256 and is
    // refused.
    EXPECT_EQ(LinkNumber("255", 0xFF), 255u);
    EXPECT_EQ(LinkNumber("100h", 0xFF), std::nullopt);
}

TEST_F(LinkTest, AProgramOfStorageOnlyStillSendsItsZeros)
{
    TReceiver receiver(Pty, true);
    // DS 10 adds no bytes to the image, which leaves the four closing zeros. The count field is
    // then 4 - 1 = 3, and the line carries 5 + 4 = 9 bytes.
    ASSERT_TRUE(Link.SendProgram(Program("  ORG 7000H\n  DS 10\n"), 0x7000));
    EXPECT_EQ(receiver.ReceivedAtLeast(9), (std::vector<uint8_t>{0x55, 0x00, 0x70, 0x03, 0x00, 0, 0, 0, 0}));
}

TEST_F(LinkTest, TheReceiverLoadsRunsAndReadsBack)
{
    TReceiver receiver(Pty, false);
    ASSERT_TRUE(Link.SendProgram(Program("  ORG 7000H\n  LD A,41H\n  RET\n"), 0x7000));
    ASSERT_TRUE(Link.Execute());
    ASSERT_TRUE(receiver.LoadsReach(1));
    const auto data = Link.GetData(0x7000, 4);
    ASSERT_TRUE(data && data->Complete);
    // The lines are decimal address=value pairs: 62, 65 and 201 are 3Eh, 41h and C9h, and the 0 is
    // the first closing zero.
    EXPECT_EQ(data->Lines, (std::vector<std::string>{"28672=62", "28673=65", "28674=201", "28675=0"}));
    // The receiver takes commands in order on one thread, so once the memory read has been
    // answered, the X before it has been counted.
    EXPECT_EQ(receiver.Executed, 1);

    asmtest::TTempDir dir;
    WriteLinkLines(dir.Path / "NBLapMemDump.txt", data->Lines);
    EXPECT_EQ(asmtest::ReadFile(dir.Path / "NBLapMemDump.txt"), "28672=62\r\n28673=65\r\n28674=201\r\n28675=0\r\n");
}

TEST_F(LinkTest, LineTestsCountAndListWrongBytes)
{
    TReceiver receiver(Pty, false);
    // The value 7 comes back as 8, which gives the single line "7=8", sent value first.
    receiver.WrongEcho = 7;
    const auto echo = Link.TestComm();
    ASSERT_TRUE(echo && echo->Complete);
    // The receiver never echoes 255, so 256 values sent bring 255 answers.
    EXPECT_EQ(echo->Received.size(), 255u);
    EXPECT_EQ(echo->Errors, 1);
    EXPECT_EQ(echo->Lines, (std::vector<std::string>{"7=8"}));
    // The echo test sends Y and every value, 255 included.
    EXPECT_EQ(receiver.ReceivedAtLeast(257).size(), 257u);

    receiver.WrongCountdown = 200;
    const auto countdown = Link.TestRecv();
    ASSERT_TRUE(countdown && countdown->Complete);
    EXPECT_EQ(countdown->Received.front(), 255);
    EXPECT_EQ(countdown->Received.back(), 1);
    EXPECT_EQ(countdown->Lines, (std::vector<std::string>{"200=13"}));
}

TEST_F(LinkTest, AbortEndsOneTransferAndTheNextWorks)
{
    TReceiver receiver(Pty, true);
    Link.OnProgress = [&](int Done, int) {
        // The callback runs inside SendProgram, so the abort arrives in the middle of the
        // transfer. Stopping at 20 leaves the 5 header bytes and 20 data bytes on the line, 25 in
        // all.
        if (Done == 20)
            Link.Abort();
        // A second transfer cannot start inside the running one.
        EXPECT_FALSE(Link.SendByteCommand(1, 2));
    };
    EXPECT_FALSE(Link.SendProgram(std::vector<uint8_t>(500, 0xAA), 0x7000));
    Link.OnProgress = nullptr;
    const size_t aborted = receiver.ReceivedAtLeast(5 + 20).size();
    EXPECT_EQ(aborted, 5u + 20);

    ASSERT_TRUE(Link.SendByteCommand(28672, 65));
    const auto all = receiver.ReceivedAtLeast(aborted + 6);
    ASSERT_EQ(all.size(), aborted + 6);
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 6, all.end()), (std::vector<uint8_t>{0x55, 0x00, 0x70, 0x01, 0x00, 0x41}));
}

TEST_F(LinkTest, AbortEndsAWaitForASilentMachineAndForDsr)
{
    {
        // The inner scope joins this receiver's thread before the raw one starts. Two threads
        // reading the same descriptor would split the bytes between them.
        TReceiver receiver(Pty, false);
        receiver.Silent = true;
        // The timer belongs to this thread, so it can fire only if TestComm processes Qt events
        // while it waits.
        QTimer::singleShot(100, [&] { Link.Abort(); });
        const auto echo = Link.TestComm();
        ASSERT_TRUE(echo);
        // An aborted line test still returns a result, marked as not complete.
        EXPECT_FALSE(echo->Complete);
    }

    // A pseudo-terminal never raises DSR: with hardware flow the send waits until the abort.
    TReceiver raw(Pty, true);
    Link.HardwareFlow = true;
    QTimer::singleShot(100, [&] { Link.Abort(); });
    EXPECT_FALSE(Link.SendChars("N", false));
    Link.HardwareFlow = false;
    EXPECT_TRUE(Link.SendChars("N", false));
    // One N is expected from two sends: the aborted one put nothing on the line.
    EXPECT_EQ(raw.ReceivedAtLeast(1), (std::vector<uint8_t>{'N'}));
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt timers and event processing need an application object, so it must exist before the tests
    // run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

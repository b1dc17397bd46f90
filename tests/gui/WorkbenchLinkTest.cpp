// The workbench's "Send to Z80" tab against a machine that runs our receiver: the emulator's own
// machine, on the open firmware, has its serial line on one end of a socat pseudo-terminal pair
// (Config.Ini [ComPorts] Device) and the workbench's port opens the other. The receiver is started
// as firmware/README.md tells a user to; then a program goes over the line, runs on "X", and is
// read back with "GET DATA".
#include "ChildWidgets.h"
#include "FirmwareWindow.h"
#include "PtyPair.h"

#include "gui/WorkbenchWindow.h"
#include "memory/NBMemory.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace nbtest;

class WorkbenchLinkTest : public FirmwareWindowTest {
protected:
    void SetUp() override
    {
        FirmwareWindowTest::SetUp();
        ASSERT_TRUE(Pty.Exist());
        WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n[ComPorts]\nPort=1\nDevice=" + Pty.Far.string() + "\n");
        fs::create_directories(Home / "ASM");
        fs::copy_file(Z80LINK_SOURCE, Home / "ASM" / "z80link.asm");
        OpenWindow();
        StartFirmware();
        Window->findChild<QAction*>(QStringLiteral("AssemblyDisassembly1"))->trigger();
        Bench = Window->Workbench();
        ASSERT_NE(Bench, nullptr);
        // The link's port, as "Setup Com" would choose it.
        Bench->OpenPort(QString::fromStdString(Pty.Near.string()), false);
        ASSERT_TRUE(Bench->Port().IsOpen());
        // A machine that stops answering fails the test instead of hanging it.
        Watchdog.setSingleShot(true);
        QObject::connect(&Watchdog, &QTimer::timeout, [this] { Bench->AbortClick(); });
    }

    template <typename T>
    T& Child(const char* Name)
    {
        return ChildOf<T>(*Bench, Name);
    }
    void Click(const char* Button) { Child<QPushButton>(Button).click(); }
    QString ClickAndAnswer(const char* Button) { return nbtest::ClickAndAnswer(*Bench, Button); }
    void Compile(const QString& Source)
    {
        Child<QPlainTextEdit>("asmText").setPlainText(Source);
        Click("btCompile");
        ASSERT_EQ(Bench->Errors(), 0) << Child<QPlainTextEdit>("memErrors").toPlainText().toStdString();
    }
    uint8_t Peek(uint16_t Address) { return Window->Emulator().Machine()->Memory().GetRom(Address); }

    linktest::TPtyPair Pty{false};
    nb::TWorkbenchWindow* Bench = nullptr;
    QTimer Watchdog;
};

TEST_F(WorkbenchLinkTest, AProgramSentOverTheLineRunsOnTheMachine)
{
    // The receiver into memory from its source in ASM, then CALL 7C00 at the monitor.
    Bench->LoadAssemblyFile(QString::fromStdString((Home / "ASM" / "z80link.asm").string()));
    Click("btCompile");
    ASSERT_EQ(Bench->Errors(), 0);
    const QString put = ClickAndAnswer("btPutMemory");
    EXPECT_TRUE(put.endsWith(QStringLiteral(" bytes put in memory!!!"))) << put.toStdString();
    ASSERT_EQ(Peek(0x7C00), 0x31) << "LD SP, the receiver's first instruction";
    ASSERT_TRUE(Window->TypeText("CALL 7C00\r"));

    // The program stores a mark and shows a line through the kernel's PUTSTR.
    Compile(QStringLiteral("  ORG 7000H\n"
                           "  LD A,0A5H\n"
                           "  LD (7080H),A\n"
                           "  LD HL,MSG\n"
                           "  CALL 0E007H\n"
                           "  RET\n"
                           "MSG: DEFM 'SENT OVER THE LINK'\n"
                           "  DB 0\n"));
    std::vector<uint8_t> image = {0x3E, 0xA5, 0x32, 0x80, 0x70, 0x21, 0x0C, 0x70, 0xCD, 0x07, 0xE0, 0xC9};
    for (char c : std::string("SENT OVER THE LINK"))
        image.push_back(static_cast<uint8_t>(c));
    image.push_back(0);
    const auto stored = [&] {
        for (size_t i = 0; i < image.size(); ++i)
            if (Peek(static_cast<uint16_t>(0x7000 + i)) != image[i])
                return false;
        return true;
    };
    Child<QLineEdit>("Edit1").setText(QStringLiteral("28672"));
    Watchdog.start(60000);
    Click("btSendProgram");
    ASSERT_TRUE(RunUntil(stored, 60000)) << "the machine did not store the program";
    // 31 bytes and four zeros went out; the label counts up to count - 1 as the bar does.
    EXPECT_EQ(Child<QLabel>("lbProgress").text(), QStringLiteral("34/34"));
    EXPECT_NE(Peek(0x7080), 0xA5) << "not run before X";
    EXPECT_FALSE(Rows().contains(QStringLiteral("SENT OVER THE LINK")));

    Click("btExecute");
    ASSERT_TRUE(RunUntil([&] { return Rows().contains(QStringLiteral("\nSENT OVER THE LINK")); }, 60000))
        << Rows().toStdString();
    EXPECT_EQ(Peek(0x7080), 0xA5);

    // The program's RET went back to the receiver, which answers the read-memory command.
    Child<QLineEdit>("Edit6").setText(QStringLiteral("28672"));
    Child<QLineEdit>("Edit7").setText(QStringLiteral("4"));
    Click("btGetData");
    EXPECT_TRUE(Watchdog.isActive()) << "the machine did not answer GET DATA";
    EXPECT_EQ(ReadText(Home / "NBLapMemDump.txt"), "28672=62\r\n28673=165\r\n28674=50\r\n28675=128\r\n");
}

}  // namespace

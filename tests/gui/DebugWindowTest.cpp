// The debugger window, the CPU and OS windows and the disassembler window,
// on the main window's machine under the offscreen platform.
#include "GuiFixture.h"
#include "ChildWidgets.h"

#include "gui/RegisterDocks.h"
#include "gui/MainWindow.h"
#include "gui/DebuggerWindow.h"
#include "gui/DisassemblerWindow.h"
#include "raze.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>

#include <memory>

namespace {

using namespace nbtest;

// Runs the debugger, register, OS variable and disassembler windows inside a real main window
// whose machine has already been started. SetUp writes Config.Ini, builds and shows the window and
// then starts the machine, so a test begins with a running emulator. Tests open the tool windows
// through the main window's menu actions or accessors, find their widgets by object name, and
// compare what these show with the emulator state reached through Window. The printing test goes
// on through a PDF file, whose text an external tool reads back.
class DebugWindowTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // Written before the window is built, so the settings are there whenever it reads them.
        WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n");
        Window = std::make_unique<nb::TMainWindow>(Home);
        Window->show();
        QCoreApplication::processEvents();
        Window->Start1Click();
    }
    void TearDown() override
    {
        // Hidden rather than closed, because closing writes Config.Ini. The window then goes
        // before the base fixture's own teardown runs.
        Window->hide();
        Window.reset();
        HomeTest::TearDown();
    }
    // Name must be the object name of an action below the main window, since the pointer is
    // dereferenced at once.
    QAction& Act(const char* Name) { return *Window->findChild<QAction*>(QString::fromLatin1(Name)); }
    nb::TDebugger& Core() { return Window->Emulator().Debugger; }
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // its effects can be checked as soon as Key returns. No key release follows.
    void Key(QWidget& Target, int Code)
    {
        QKeyEvent event(QEvent::KeyPress, Code, Qt::NoModifier);
        QCoreApplication::sendEvent(&Target, &event);
    }
    std::unique_ptr<nb::TMainWindow> Window;
};

TEST_F(DebugWindowTest, DebugScreenOnShowsTheDebuggerAndClosingUnchecksIt)
{
    nb::TDebuggerWindow& debug = Window->Debugger();
    EXPECT_FALSE(debug.isVisible());  // toggled off when the main window came up
    EXPECT_FALSE(Core().Visible());
    Act("DebugScreenOn1").trigger();
    EXPECT_TRUE(debug.isVisible());
    EXPECT_TRUE(Core().Visible());
    // The paint hook is set only while the debugger is shown; the cast asks whether it holds a
    // callable.
    EXPECT_TRUE(static_cast<bool>(Window->Emulator().Loop.OnPaintDebug));
    debug.close();
    EXPECT_FALSE(Act("DebugScreenOn1").isChecked());
    EXPECT_FALSE(Core().Visible());
    EXPECT_FALSE(static_cast<bool>(Window->Emulator().Loop.OnPaintDebug));
}

TEST_F(DebugWindowTest, ButtonsAndKeysDriveTheDebugger)
{
    Act("DebugScreenOn1").trigger();
    nb::TDebuggerWindow& debug = Window->Debugger();
    // The keys go to the debugger as the active window (the main window's
    // shortcuts F9 and F11 hold only while it is active).
    QApplication::setActiveWindow(&debug);
    debug.AddBreakpoint(QStringLiteral("e15e"));
    debug.AddBreakpoint(QStringLiteral("0100"));
    // The order of adding is kept, which is why removing the last one leaves "e15e".
    EXPECT_EQ(Core().Breakpoints(), (std::vector<std::string>{"e15e", "0100"}));
    debug.RemoveBreakpoint();  // the selected one: the last added
    EXPECT_EQ(Core().Breakpoints(), (std::vector<std::string>{"e15e"}));

    Key(debug, Qt::Key_F9);  // "C" does nothing while running
    EXPECT_FALSE(Core().Stepping());
    Key(debug, Qt::Key_F11);
    EXPECT_TRUE(Core().Stepping());
    Key(debug, Qt::Key_F8);
    EXPECT_TRUE(Window->Emulator().Loop.Values().DoOne);
    auto& stepRun = ChildOf<QToolButton>(debug, "SpeedButtonR");
    // The button toggles: the first click checks it and turns step run on, the second turns it off
    // again.
    stepRun.click();
    EXPECT_TRUE(stepRun.isChecked());
    EXPECT_TRUE(Core().StepRun());
    stepRun.click();
    EXPECT_FALSE(Core().StepRun());

    // The surface shows the status screen and the listing, its PC line in lime.
    debug.PaintDebug();
    const auto& texts = ChildOf<nb::TDebugSurface>(debug, "debugscr").Texts();
    ASSERT_FALSE(texts.empty());
    // rfind from position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(texts[1].Text.rfind("PC    : ", 0), 0u);
    const QImage image = ChildOf<nb::TDebugSurface>(debug, "debugscr").grab().toImage();
    // Counts pixels from column 560 rightwards that are strongly green with little red or blue.
    // Pure lime (0, 255, 0) counts, white text fails on its red and blue. More than 20 are wanted,
    // so a few stray pixels do not pass for a highlighted line.
    int lime = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 560; x < image.width(); ++x)
            lime += qGreen(image.pixel(x, y)) > 160 && qRed(image.pixel(x, y)) < 60 && qBlue(image.pixel(x, y)) < 60;
    EXPECT_GT(lime, 20);

    Key(debug, Qt::Key_F9);
    EXPECT_FALSE(Core().Stepping());
}

TEST_F(DebugWindowTest, SearchAndStreamsFillTheMemo)
{
    Act("DebugScreenOn1").trigger();
    nb::TDebuggerWindow& debug = Window->Debugger();
    auto& memo = ChildOf<QPlainTextEdit>(debug, "Memo1");
    // The search takes decimal bytes separated by commas: 243 is F3h (DI) and 118 is 76h (HALT).
    ChildOf<QLineEdit>(debug, "edSrch").setText(QStringLiteral("243,118"));  // DI; HALT starts every page
    debug.SearchClick();
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("============= Search Start ==========="));
    EXPECT_EQ(lines.last(), QStringLiteral("============= Search End ==========="));
    EXPECT_TRUE(lines.contains(QStringLiteral("Found at Page:120 Offset:0 (0000h, CPU E000h)"))) << memo.toPlainText().toStdString();

    ChildOf<QLineEdit>(debug, "edSrch").setText(QStringLiteral("1,x"));
    // Must exist before the click, because the message box is modal and SearchClick returns only
    // once it has been answered.
    TModalAnswer answer;
    debug.SearchClick();
    EXPECT_TRUE(answer.Seen);
    EXPECT_TRUE(answer.Text.contains(QStringLiteral("'x'")));

    debug.StreamsClick();
    // The memo began with the search's heading before, so stream 0 in first place shows that the
    // old lines no longer lead it.
    EXPECT_TRUE(memo.toPlainText().startsWith(QStringLiteral("Stream No: 0\n")));
}

TEST_F(DebugWindowTest, CpuWindowShowsRegistersFlagsAndRefusesToClose)
{
    // The low byte of AF holds the flags: 41h is 0100 0001, so bit 0 (carry) and bit 6 (zero) are
    // set.
    raze::_z80_set_reg(raze::Z80_REG_AF, 0x0041);
    raze::_z80_set_reg(raze::Z80_REG_HL, 0x1234);
    nb::TRegistersDock& cpu = Window->RegistersDock();
    Act("CPUWindow1").trigger();
    EXPECT_TRUE(cpu.isVisible());
    cpu.Refresh();
    auto& hl = ChildOf<QLineEdit>(cpu, "EDHL");
    EXPECT_EQ(hl.text(), QStringLiteral("1234"));
    // 1234h is 4660; its high byte 12h is 18 and its low byte 34h is 52.
    EXPECT_EQ(hl.toolTip(), QStringLiteral("4660 (Hi:18,Lo:52)"));
    // FL1 stands for bit 0 and FL8 for bit 7. A set flag shows as a capital, so 41h gives "C" and
    // "Z" and leaves the others small.
    const char* expected[] = {"C", "n", "p", "x", "h", "x", "Z", "s"};  // FL1 .. FL8
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ChildOf<QLabel>(cpu, QStringLiteral("FL%1").arg(i + 1).toLatin1().constData()).text(),
                  QString::fromLatin1(expected[i]));
    // Closing is refused until Tag is set to 1; after that it succeeds and unchecks the menu
    // action.
    EXPECT_FALSE(cpu.close());
    EXPECT_TRUE(cpu.isVisible());
    cpu.Tag = 1;
    EXPECT_TRUE(cpu.close());
    EXPECT_FALSE(Act("CPUWindow1").isChecked());
    EXPECT_EQ(cpu.width(), 200);
}

TEST_F(DebugWindowTest, OsWindowShowsTheOsVariables)
{
    nb::TNBMemory& memory = Window->Emulator().Machine()->Memory();
    memory.SetRomForce(61, 0xC3);
    // A word is stored low byte first: 39h at 121 and 30h at 122 make 3039h, shown in decimal as
    // 12345. The single byte at 61 is shown in hex.
    memory.SetRomForce(121, 0x39);
    memory.SetRomForce(122, 0x30);
    nb::TOsVariablesDock& os = Window->OsVariablesDock();
    os.Refresh();
    EXPECT_EQ(ChildOf<QLineEdit>(os, "EdCOPBF").text(), QStringLiteral("C3"));
    EXPECT_EQ(ChildOf<QLineEdit>(os, "EdDISCB").text(), QStringLiteral("12345"));
    EXPECT_EQ(ChildOf<QLineEdit>(os, "EdLL").text(), QStringLiteral("0028"));
}

TEST_F(DebugWindowTest, DisassemblerListsTypedRangesAndPages)
{
    nb::TDisassemblerWindow& dis = Window->Disassembler();
    // 57344 is E000h, the address where the listing starts, so the symbol becomes the label of its
    // first instruction.
    WriteText(Home / "rom.gsym", "BEGIN=57344\n");
    Window->LoadSymbols(QString::fromStdString((Home / "rom.gsym").string()));
    // Only the length is typed; the start keeps its default, $E000. Four one-byte instructions
    // fill the four bytes.
    ChildOf<QLineEdit>(dis, "Edit2").setText(QStringLiteral("4"));
    ASSERT_TRUE(dis.Button1Click());
    ASSERT_EQ(dis.Listing().nTotInstr, 4);  // DI, HALT, NOP, NOP
    EXPECT_EQ(dis.Listing().oStrings[1].Text(), "0001 76             v    HALT");
    EXPECT_EQ(dis.Instruction(0), QStringLiteral(" BEGIN: DI"));
    EXPECT_EQ(dis.Address(1), QStringLiteral("E001"));  // a typed range shows CPU addresses

    // Each pair breaks one rule: a digit that is not hex, a start beyond 16 bits, a range running
    // past $FFFF, and a negative length.
    const struct {
        const char* Start;
        const char* Length;
    } refused[] = {{"$E00X", "4"}, {"$10000", "1"}, {"$FFFF", "2"}, {"57344", "-1"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.Start);
        ChildOf<QLineEdit>(dis, "Edit1").setText(QString::fromLatin1(r.Start));
        ChildOf<QLineEdit>(dis, "Edit2").setText(QString::fromLatin1(r.Length));
        // Made anew in each round, so that Seen speaks for this range's message alone.
        TModalAnswer answer;
        EXPECT_FALSE(dis.Button1Click());
        EXPECT_TRUE(answer.Seen);
        // A refused range also empties the listing left by the one before.
        EXPECT_TRUE(dis.Listing().IsCleared());
    }
    ChildOf<QLineEdit>(dis, "Edit1").setText(QStringLiteral("$FFFF"));
    ChildOf<QLineEdit>(dis, "Edit2").setText(QStringLiteral("0"));
    // Length 0 is valid even at the last address and gives an empty listing without a message.
    EXPECT_TRUE(dis.Button1Click());
    EXPECT_EQ(dis.Listing().nTotInstr, 0);

    ASSERT_TRUE(dis.ChoosePage(120));
    EXPECT_EQ(dis.PageNo, 120);
    // DI, HALT, NOPs and the two JR the start patches into this ROM.
    EXPECT_EQ(dis.Listing().nTotInstr, 8192 - 2);
    EXPECT_EQ(dis.Instruction(0), QStringLiteral(" DI"));  // a page's offsets are not CPU addresses
    EXPECT_EQ(dis.Address(1), QStringLiteral("0001"));
    TModalAnswer answer;
    EXPECT_FALSE(dis.ChoosePage(250));
    EXPECT_EQ(answer.Text, QStringLiteral("Not available"));
    EXPECT_EQ(dis.PageNo, 120);
    // 8190 is the 8192 bytes of page 120 less one for each of the two JR, which take two bytes
    // apiece. The refused page 250 changed neither this listing nor PageNo.
    EXPECT_EQ(dis.Listing().nTotInstr, 8190);
    EXPECT_GT(ChildOf<QComboBox>(dis, "cbpAGES").count(), 4);
}

// The text of a PDF, by poppler's pdftotext.
QString PdfText(const QString& Pdf)
{
    // "-layout" keeps the columns of the listing in place and the final "-" sends the text to
    // standard output. If the tool cannot start or takes longer than 30 seconds, the wait returns
    // false and the test fails.
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromLatin1(tool.readAllStandardOutput());
}

TEST_F(DebugWindowTest, PrintingMakesPagesOfTheListing)
{
    nb::TDisassemblerWindow& dis = Window->Disassembler();
    // $20 is 32 bytes: DI, HALT and the 30 NOPs counted below.
    ChildOf<QLineEdit>(dis, "Edit2").setText(QStringLiteral("$20"));
    ASSERT_TRUE(dis.Button1Click());
    const QString typed = QString::fromStdString((Home / "typed.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(typed);
    dis.Print(printer);
    const QString text = PdfText(typed);
    EXPECT_TRUE(text.contains(QStringLiteral("NewBrain Internal Disassembler"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Starting Address : $E000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Length           : $0020")));
    EXPECT_TRUE(text.contains(QStringLiteral("E001 76")));
    EXPECT_EQ(text.count(QStringLiteral("NOP")), 30);

    // A whole page: 8192 lines, 72 on the first sheet, then 75 on each.
    ASSERT_TRUE(dis.ChoosePage(121));
    ChildOf<QLineEdit>(dis, "Edit3").setText(QStringLiteral("many"));  // 75 then
    const QString page = QString::fromStdString((Home / "page.pdf").string());
    // The same printer is used again; a new file name keeps the first PDF from being overwritten.
    printer.setOutputFileName(page);
    dis.Print(printer);
    const QString pageText = PdfText(page);
    EXPECT_TRUE(pageText.contains(QStringLiteral("Page NO:121")));
    ASSERT_EQ(dis.Listing().nTotInstr, 8192);
    // pdftotext ends each page with a form feed. After the first sheet 8120 lines are left; adding
    // 74 before dividing by 75 rounds up to 109, so 110 sheets are expected.
    EXPECT_EQ(pageText.count(QLatin1Char('\f')), 1 + (8192 - 72 + 74) / 75);
}

}  // namespace

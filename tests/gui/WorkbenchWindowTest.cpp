// The workbench "Newbrain Internal Assembler / Disassembler", opened from the main window:
// the annotated listing with its comment files and marks, the assembler's outputs, printing,
// and the "Send to Z80" tab on a real pseudo-terminal pair with a receiver at the far end.
#include "ChildWidgets.h"
#include "GuiFixture.h"
#include "PtyPair.h"
#include "RunEvents.h"

#include "DisasmListing.h"
#include "gui/RegisterDocks.h"
#include "gui/WorkbenchWindow.h"
#include "gui/MainWindow.h"
#include "gui/WorkbenchViews.h"
#include "raze.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace {

using namespace nbtest;

// Drives a main window and the workbench it opens as a user would: fields are filled, buttons
// clicked, dialogs answered and mouse events sent. Results are read back from emulated memory,
// widgets and the files written under Home. The fixture builds a fresh window for each test and
// offers short helpers that look widgets up on the workbench by name. Tests that use the serial
// link open the near end of a pseudo-terminal pair and let a receiver object record or answer at
// the far end.
class WorkbenchTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // Must come before the window is built, so that the settings and any disk files are in
        // place when the window looks for them. It is virtual so that a derived fixture can supply
        // another configuration.
        PrepareHome();
        Window = std::make_unique<nb::TMainWindow>(Home);
        Window->show();
        // The window reads its settings when it is first activated.
        QCoreApplication::processEvents();
        Window->Start1Click();
        Window->findChild<QAction*>(QStringLiteral("AssemblyDisassembly1"))->trigger();
        Bench = Window->Workbench();
        ASSERT_NE(Bench, nullptr);
    }
    // The window works on Home, so it is destroyed before the base class finishes with that
    // directory. Bench is left dangling here and must not be used afterwards.
    void TearDown() override
    {
        Window->hide();
        Window.reset();
        HomeTest::TearDown();
    }
    template <typename T>
    T& Child(const char* Name)
    {
        return ChildOf<T>(*Bench, Name);
    }
    void Click(const char* Button) { Child<QPushButton>(Button).click(); }
    // Returns the text of the message the click raised, or an empty string when none appeared;
    // tests compare with QString() to prove silence. Use it instead of Click wherever a button may
    // open a modal message, which has to be answered before the click can return.
    QString ClickAndAnswer(const char* Button) { return nbtest::ClickAndAnswer(*Bench, Button); }
    void Mouse(QEvent::Type Type, int X, int Line)
    {
        auto& view = Child<nb::TListingView>("pbShow");
        const QPointF at(X, 15 + view.LineHeight() * (Line - 1) + view.LineHeight() / 2);
        QMouseEvent event(Type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    // Types Text into the input dialog that a double-click on the line opens.
    void DoubleClickAndType(int X, int Line, const QString& Text)
    {
        // The answer has to be set up before the mouse events, because the dialog opens while the
        // double-click is still being delivered. The ASSERT inside returns from the lambda only,
        // not from the test.
        TModalAnswer answer([&](QWidget& Modal) {
            auto* input = qobject_cast<QInputDialog*>(&Modal);
            ASSERT_NE(input, nullptr);
            input->setTextValue(Text);
            input->accept();
        });
        // A real double-click reaches a widget as a press first and then a double-click event, so
        // both are sent.
        Mouse(QEvent::MouseButtonPress, X, Line);
        Mouse(QEvent::MouseButtonDblClick, X, Line);
        // Without this check a double-click that opened no dialog would go unnoticed here.
        EXPECT_TRUE(answer.Seen);
    }
    void Compile(const QString& Source)
    {
        Child<QPlainTextEdit>("asmText").setPlainText(Source);
        Click("btCompile");
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_EQ(Bench->Errors(), 0);
    }
    nb::TNBMemory& Memory() { return Window->Emulator().Machine()->Memory(); }

    virtual void PrepareHome() { WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n"); }

    std::unique_ptr<nb::TMainWindow> Window;
    // Not owned here. After close() the window goes away once events have run, and Workbench()
    // then returns null; a test that opens the workbench again must fetch the pointer anew.
    nb::TWorkbenchWindow* Bench = nullptr;
};

// The workbench of a machine with the disk controller (CP/M).
class CpmWorkbenchTest : public WorkbenchTest {
protected:
    // Replaces the base version entirely, so the ShowInst setting is written again next to
    // withCPM.
    void PrepareHome() override
    {
        AddDiskSystem();
        WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n[OPTIONS]\nShowInst=0\n");
    }
};

TEST_F(WorkbenchTest, CommentsAndLabelsReachThePagesFileWhenAnotherRangeIsListed)
{
    EXPECT_EQ(Bench->windowTitle(), QStringLiteral("Newbrain Internal Assembler / Disassembler"));
    auto& pages = Child<QComboBox>("cbpAGES");
    EXPECT_EQ(pages.itemText(0), QStringLiteral("-1_NoPaging"));
    EXPECT_GT(pages.count(), 4);

    // The start address is read as hexadecimal with or without a leading $: E000 here, $E100
    // further down.
    Child<QLineEdit>("edStAddr").setText(QStringLiteral("E000"));
    Child<QLineEdit>("edLines").setText(QStringLiteral("10"));
    const QString missing = ClickAndAnswer("btDisassembly");
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Debug File "))) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral("NoPaging.dbg does not exists"))) << missing.toStdString();
    // The images start DI; HALT; then zeros: one line per byte up to offset 10.
    ASSERT_EQ(Bench->Instructions().Count(), 11);
    // GetInstr counts from 1, so entry 2 is the byte at E001, decimal 57345, which is the key
    // expected in the comment file.
    EXPECT_EQ(Bench->Instructions().GetInstr(2).Instr, "HALT");

    // The horizontal position picks the field: 350 falls in the comment column and 200 in the
    // label column. They are saved under separate keys, the plain address for the comment and the
    // address with _LB for the label.
    DoubleClickAndType(350, 2, QStringLiteral("stops here"));
    DoubleClickAndType(200, 2, QStringLiteral("STOP:"));
    EXPECT_TRUE(Bench->CommentsChanged);

    Child<QLineEdit>("edStAddr").setText(QStringLiteral("$E100"));
    // Listing another range is what writes the pending marks out; the file is read straight
    // afterwards with no explicit save.
    ClickAndAnswer("btDisassembly");
    const std::string file = ReadText(Home / "NoPaging.dbg");
    EXPECT_NE(file.find("57345=stops here\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("57345_LB=STOP:\r\n"), std::string::npos) << file;

    // Back at E000 the listing shows them again, and the file is written with the listing.
    Child<QLineEdit>("edStAddr").setText(QStringLiteral("E000"));
    EXPECT_EQ(ClickAndAnswer("btDisassembly"), QString()) << "the file exists now";
    EXPECT_EQ(Bench->Instructions().GetInstr(2).Comments, "stops here");
    ClickAndAnswer("btPrintFile");
    const std::string printed = ReadText(Home / "DisAsmPrint.txt");
    EXPECT_NE(printed.find("Starting Address : $E000  (57344)"), std::string::npos) << printed;
    // 76 is the opcode of HALT and also the ASCII code of "v", which is why that letter stands in
    // the character column.
    EXPECT_NE(printed.find("E001 76                v     STOP:      HALT                 ; stops here"),
              std::string::npos)
        << printed;
}

// Comments go to the file of the page they were made on, even after "Mem Page" changed, and
// leave another page's comments alone.
TEST_F(WorkbenchTest, CommentsAreSavedUnderThePageTheyWereMadeOn)
{
    auto& pages = Child<QComboBox>("cbpAGES");
    ASSERT_GT(pages.count(), 2);
    // The entries read number_name, as in "-1_NoPaging", so the part before the first underscore
    // is the page number. That number also forms the name of the page's comment file.
    const int other = pages.itemText(1).section(QLatin1Char('_'), 0, 0).toInt();
    const fs::path otherFile = Home / ("PG_" + std::to_string(other) + ".dbg");
    // The keys are addresses within the page, so listing from 0 must show "keep me" on the first
    // line.
    WriteText(otherFile, "0=keep me\r\n1=and me\r\n");

    Child<QLineEdit>("edStAddr").setText(QStringLiteral("E000"));
    Child<QLineEdit>("edLines").setText(QStringLiteral("4"));
    ClickAndAnswer("btDisassembly");
    DoubleClickAndType(350, 2, QStringLiteral("on the whole space"));

    // Changing the selection does not change the listing on show, which still belongs to the whole
    // address space. The save made by the next listing must therefore go by the page that was
    // listed, not by the one now selected.
    pages.setCurrentIndex(1);
    Child<QLineEdit>("edStAddr").setText(QStringLiteral("0"));
    EXPECT_EQ(ClickAndAnswer("btDisassembly"), QString()) << "the page's file exists";
    EXPECT_EQ(Bench->Instructions().GetInstr(1).Comments, "keep me");
    // An exact comparison: the save triggered by the switch must not have touched the file of the
    // page being entered.
    EXPECT_EQ(ReadText(otherFile), "0=keep me\r\n1=and me\r\n");
    EXPECT_NE(ReadText(Home / "NoPaging.dbg").find("57345=on the whole space\r\n"), std::string::npos);

    // Closing saves the page's listing into the page's file, not into "NoPaging.dbg".
    pages.setCurrentIndex(0);
    // The selection says "NoPaging" while the page's listing is still loaded, so a save that
    // trusted the selection would put "keep me" in the wrong file. The files are read right after
    // close(), so the save has to be finished by then.
    Bench->close();
    const std::string saved = ReadText(otherFile);
    EXPECT_NE(saved.find("0=keep me\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("1=and me\r\n"), std::string::npos) << saved;
    EXPECT_EQ(ReadText(Home / "NoPaging.dbg").find("keep me"), std::string::npos);
}

TEST_F(WorkbenchTest, RegisterWindowsDockInAndGoBackToTheMainWindow)
{
    // The same two dock objects move between the windows by reparenting, so these references stay
    // good after the workbench is gone.
    nb::TRegistersDock& cpu = Window->RegistersDock();
    nb::TOsVariablesDock& os = Window->OsVariablesDock();
    // Opened with both windows hidden, the workbench borrowed them and gives them back hidden.
    EXPECT_EQ(cpu.parentWidget(), Bench);
    Bench->close();
    // close() does not remove the workbench at once; the wait lets events run until the main
    // window has let go of it.
    ASSERT_TRUE(RunUntil([&] { return Window->Workbench() == nullptr; }));
    EXPECT_EQ(cpu.parentWidget(), Window.get());
    EXPECT_TRUE(cpu.isHidden());

    // Both open in the main window, then the workbench opens and shows them in its strip.
    Window->findChild<QAction*>(QStringLiteral("CPUWindow1"))->trigger();
    Window->findChild<QAction*>(QStringLiteral("OSWindow1"))->trigger();
    ASSERT_TRUE(cpu.isVisible() && os.isVisible());
    Window->findChild<QAction*>(QStringLiteral("AssemblyDisassembly1"))->trigger();
    Bench = Window->Workbench();
    ASSERT_NE(Bench, nullptr);
    // The windows are set side by side with a gap of 100 pixels, so that the centre of one never
    // lies over the other and each drop below has a single possible target.
    Window->move(0, 0);
    Bench->move(Window->frameGeometry().right() + 100, 0);
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{&cpu, &os}) {
        EXPECT_EQ(dock->parentWidget(), Bench);
        EXPECT_EQ(Bench->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea);
        EXPECT_TRUE(dock->isVisible());
    }
    EXPECT_TRUE(Window->findChild<QAction*>(QStringLiteral("CPUWindow1"))->isChecked());
    // One tab set, the CPU window in front.
    EXPECT_EQ(Bench->tabifiedDockWidgets(&cpu), QList<QDockWidget*>{&os});
    // Both tabs count as visible, as the loop above checked, so isVisible() cannot tell which is
    // in front. The visible region can: it is empty for the tab that is covered.
    EXPECT_FALSE(cpu.visibleRegion().isEmpty());
    EXPECT_TRUE(os.visibleRegion().isEmpty());

    // The user drags the OS window out and lets it go: over the main window it docks there,
    // over the workbench it comes back, anywhere else it floats.
    const auto dropAt = [&](QPoint Global) {
        // Floating the dock stands in for dragging it out. The release then decides by its global
        // position; the local point (5, 5) only has to lie inside the dock.
        os.setFloating(true);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(Global), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&os, &release);
        QCoreApplication::processEvents();  // the check waits until the dock has ended its own drag
    };
    const int benchHeight = Bench->height();
    dropAt(Window->frameGeometry().center());
    EXPECT_EQ(os.parentWidget(), Window.get());
    EXPECT_FALSE(os.isFloating());
    EXPECT_EQ(Window->dockWidgetArea(&os), Qt::LeftDockWidgetArea);
    dropAt(Bench->frameGeometry().center());
    EXPECT_EQ(os.parentWidget(), Bench);
    EXPECT_EQ(Bench->dockWidgetArea(&os), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Bench->tabifiedDockWidgets(&os), QList<QDockWidget*>{&cpu});
    EXPECT_LE(Bench->height(), benchHeight) << "the workbench grew on the way";
    EXPECT_FALSE(os.visibleRegion().isEmpty()) << "the window let go is in front";
    // Below and to the right of the workbench, which itself stands to the right of the main
    // window, so neither window is under this point. The floating dock keeps the workbench as its
    // parent, and closing the workbench has to hand it back from that state.
    dropAt(Bench->frameGeometry().bottomRight() + QPoint(300, 300));
    EXPECT_TRUE(os.isFloating());
    EXPECT_EQ(os.parentWidget(), Bench);

    // The workbench closes: both go home, open as they were, and keep refreshing.
    Bench->close();
    ASSERT_TRUE(RunUntil([&] { return Window->Workbench() == nullptr; }));
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{&cpu, &os}) {
        EXPECT_EQ(dock->parentWidget(), Window.get());
        EXPECT_FALSE(dock->isFloating());
        EXPECT_EQ(Window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        EXPECT_EQ(dock->allowedAreas(), Qt::AllDockWidgetAreas);
        EXPECT_TRUE(dock->isVisible());
    }
    // Fresh values go straight into the CPU and memory, behind the docks' backs. The fields can
    // show them only if the docks still refresh after the move, and the wait allows for the time
    // until the next refresh.
    raze::_z80_set_reg(raze::Z80_REG_HL, 0x4321);
    Memory().SetRomForce(61, 0xC3);
    auto* hl = cpu.findChild<QLineEdit*>(QStringLiteral("EDHL"));
    auto* copbf = os.findChild<QLineEdit*>(QStringLiteral("EdCOPBF"));
    ASSERT_TRUE(hl && copbf);
    EXPECT_TRUE(RunUntil([&] { return hl->text() == QStringLiteral("4321") && copbf->text() == QStringLiteral("C3"); }))
        << hl->text().toStdString() << " " << copbf->text().toStdString();
}

TEST_F(WorkbenchTest, ASecondBreakpointClickRemovesTheMark)
{
    ClickAndAnswer("btDisassembly");
    Mouse(QEvent::MouseButtonPress, 5, 3);
    EXPECT_TRUE(Window->BreakPoints().Has(0xE002));
    EXPECT_EQ(Bench->SelectedLine, 3);
    Mouse(QEvent::MouseButtonPress, 5, 3);
    EXPECT_FALSE(Window->BreakPoints().Has(0xE002));
    Mouse(QEvent::MouseButtonPress, 50, 4);
    EXPECT_TRUE(Window->BreakPoints().Items().empty()) << "only the mark column toggles";
}

TEST_F(WorkbenchTest, ObjectIntoMemorySkipsTheLowAddresses)
{
    Compile(QStringLiteral("  ORG 02F0H\n  DB 11H,22H\n  ORG 7000H\n  LD A,41H\n  RET\n"));
    // A value different from the 11h that the program has for this address, so finding 99h
    // afterwards proves that the byte was skipped. It is set after compiling and before the put.
    Memory().SetRom(0x2F0, 0x99);
    // The message says what was left out and why.
    EXPECT_EQ(ClickAndAnswer("btPutMemory"),
              QStringLiteral("3 bytes put in memory!!!\n2 bytes for addresses below 0300h were not put: the NewBrain's "
                             "operating system keeps its variables and stack there. Under the disk configuration "
                             "(CP/M) programs from 0100h are put."));
    EXPECT_EQ(Memory().GetRom(0x7000), 0x3E);
    EXPECT_EQ(Memory().GetRom(0x7001), 0x41);
    EXPECT_EQ(Memory().GetRom(0x7002), 0xC9);
    EXPECT_EQ(Memory().GetRom(0x2F0), 0x99);
}

TEST_F(CpmWorkbenchTest, ObjectIntoMemoryTakesTheCpmProgramArea)
{
    // Checks that the disk configuration took effect; otherwise the limit would be 0300h and the
    // program at 0100h would be left out.
    ASSERT_NE(Window->Emulator().Machine()->Disk(), nullptr);
    Compile(QStringLiteral("  ORG 0100H\n  LD A,41H\n  RET\n"));
    EXPECT_EQ(ClickAndAnswer("btPutMemory"), QStringLiteral("3 bytes put in memory!!!"));
    EXPECT_EQ(Memory().GetRom(0x100), 0x3E);
    EXPECT_EQ(Memory().GetRom(0x102), 0xC9);
    // 005Ch is below the limit of 0100h, so nothing is put, yet the message still appears and
    // accounts for the byte left out.
    Compile(QStringLiteral("  ORG 005CH\n  DB 1\n"));
    EXPECT_EQ(ClickAndAnswer("btPutMemory"),
              QStringLiteral("0 bytes put in memory!!!\n1 bytes for addresses below 0100h were not put: CP/M keeps its "
                             "page zero there (its jumps, the FCB and the command line)."));
}

TEST_F(WorkbenchTest, ObjectFileLoaderAndPatch)
{
    QString source = QStringLiteral("  ORG 7000H\n  DB ");
    // Builds "DB 1,2,...,25", which fills 7000h to 7018h. The commas go between the numbers and
    // the line end follows the last one.
    for (int i = 1; i <= 25; ++i)
        source += QString::number(i) + (i < 25 ? QStringLiteral(",") : QStringLiteral("\n"));
    Compile(source);
    // Cleared because the checks below expect the file to hold exactly the 25 compiled bytes.
    Bench->findChild<QCheckBox*>(QStringLiteral("chkZeroes"))->setChecked(false);
    {
        // The inner scope ends this answer before ClickAndAnswer is used for the next message.
        TModalAnswer answer;
        Bench->PutObjectInFile(QString::fromStdString((Home / "ASM" / "prog.bin").string()));
        EXPECT_EQ(answer.Text, QStringLiteral("25 bytes put in file!!!"));
    }
    EXPECT_EQ(ReadText(Home / "ASM" / "prog.bin").size(), 25u);
    const std::string loader = ReadText(Home / "ASM" / "prog.txt");
    // The loader is written in decimal: 28672 is 7000h. The values 21 to 25 are what is left for
    // its short last DATA line.
    EXPECT_NE(loader.find("10 Reserve top-28672\r\n"), std::string::npos) << loader;
    EXPECT_NE(loader.find("10020 DATA 21,22,23,24,25\r\n"), std::string::npos) << loader;
    EXPECT_TRUE(fs::exists(Home / "ASM" / "prog.GSYM"));
    EXPECT_NE(ReadText(Home / "ASM" / "prog.BLST").find("7000"), std::string::npos);
    EXPECT_FALSE(fs::exists(Home / "ASM" / "prog.ERR"));

    EXPECT_EQ(ClickAndAnswer("btPatch"), QStringLiteral("PATCH FILE CREATED!!!"));
    const std::string patch = ReadText(Home / "PATCH.txt");
    // Each patch line is address=byte in hexadecimal and takes 9 characters with its line end, so
    // two lines make 18. The 25th byte lies at 7000h + 24 = 7018h and has the value 19h.
    EXPECT_EQ(patch.substr(0, 18), "7000=01\r\n7001=02\r\n");
    EXPECT_NE(patch.find("7018=19\r\n"), std::string::npos);

    // Set by hand rather than through Compile, which would fail the test on errors. The missing
    // operand is the error wanted here, and the patch must then be refused.
    Child<QPlainTextEdit>("asmText").setPlainText(QStringLiteral("  LD A,\n"));
    Click("btCompile");
    EXPECT_GT(Bench->Errors(), 0);
    EXPECT_EQ(ClickAndAnswer("btPatch"), QStringLiteral("Errors were found!!"));
}

TEST_F(WorkbenchTest, PrintsTheListingAndAMemoToPdf)
{
    ClickAndAnswer("btDisassembly");
    // A printer that writes PDF to a file needs no real device, and handing it to the print
    // methods directly leaves out any print dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = Home / "listing.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    Bench->DoDisAsmPrint(printer);
    const std::string bytes = ReadText(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
    // A page holds at most the lines it has room for; 1001 lines need several.
    size_t pagesFound = 0;
    // The newline in the search text matters: without it the page tree's "/Type /Pages" entry
    // would be counted as a page too.
    for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1))
        ++pagesFound;
    const int perPage = Child<QLineEdit>("Edit3").text().toInt();
    EXPECT_GT(perPage, 8);
    // Integer division rounds down, so this is a lower bound: at 60 lines a page, 1001 / 60 gives
    // 16, although 17 pages would be needed.
    EXPECT_GE(pagesFound, static_cast<size_t>(1001 / perPage));

    Child<QPlainTextEdit>("asmText").setPlainText(QStringLiteral("  NOP\n"));
    const fs::path memo = Home / "memo.pdf";
    printer.setOutputFileName(QString::fromStdString(memo.string()));
    Bench->PrintMemo(printer);
    EXPECT_EQ(ReadText(memo).substr(0, 4), "%PDF");
}

TEST_F(WorkbenchTest, SendToZ80OverAPseudoTerminal)
{
    linktest::TPtyPair pty;
    ASSERT_TRUE(pty.Ready());
    Bench->OpenPort(QString::fromStdString(pty.Near.string()), false);
    ASSERT_TRUE(Bench->Port().IsOpen());

    {
        // The raw receiver lives only in this block. It must be gone before the next receiver
        // opens on the same pair, or the two would compete for the incoming bytes.
        linktest::TReceiver raw(pty, true);
        Child<QLineEdit>("Edit1").setText(QStringLiteral("28672"));
        Child<QLineEdit>("Edit2").setText(QStringLiteral("65"));
        Click("btSendByte");
        // The frame is 55h, the address with its low byte first (28672 = 7000h, sent as 00 70),
        // the count in the same order (1, sent as 01 00) and then the data, 65 = 41h.
        EXPECT_EQ(raw.ReceivedAtLeast(6), (std::vector<uint8_t>{0x55, 0x00, 0x70, 0x01, 0x00, 0x41}));
    }

    linktest::TReceiver receiver(pty, false);
    Compile(QStringLiteral("  ORG 7000H\n  LD A,41H\n  RET\n"));
    // The address comes from Edit1, which still holds 28672 from the block above. The wait that
    // follows is needed because the far end stores the bytes on its own time.
    Click("btSendProgram");
    ASSERT_TRUE(receiver.LoadsReach(1));
    EXPECT_EQ(receiver.Memory[0x7000], 0x3E);
    EXPECT_EQ(receiver.Memory[0x7002], 0xC9);

    // Makes the receiver get one value of its countdown wrong. The test must report exactly that
    // one, as a single line in the file and as a total in the last row of the list.
    receiver.WrongCountdown = 100;
    Click("btTestRecv");
    EXPECT_EQ(ReadText(Home / "Recverrors.txt"), "100=13\r\n");
    auto& bytes = Child<QListWidget>("lbBytes");
    EXPECT_EQ(bytes.item(bytes.count() - 1)->text(), QStringLiteral("Errors:1"));

    Click("btTestComm");
    EXPECT_EQ(ReadText(Home / "Xmiterrors.txt"), "");
    // An exact count, so the rows left by the receive test must have been cleared first.
    EXPECT_EQ(bytes.count(), 256);  // 255 echoes and the count
    EXPECT_EQ(bytes.item(255)->text(), QStringLiteral("Errors:0"));

    Child<QLineEdit>("Edit6").setText(QStringLiteral("28672"));
    Child<QLineEdit>("Edit7").setText(QStringLiteral("3"));
    Click("btGetData");
    // The program sent earlier comes back in decimal: 62, 65 and 201 are 3Eh, 41h and C9h, that is
    // LD A,41H and RET.
    EXPECT_EQ(ReadText(Home / "NBLapMemDump.txt"), "28672=62\r\n28673=65\r\n28674=201\r\n");
}

// The link's address fields take hexadecimal too; text that is no number is refused with a
// message and sends nothing (it used to become address 0).
TEST_F(WorkbenchTest, LinkFieldsTakeHexadecimalAndRefuseOtherText)
{
    linktest::TPtyPair pty;
    ASSERT_TRUE(pty.Ready());
    Bench->OpenPort(QString::fromStdString(pty.Near.string()), false);
    linktest::TReceiver raw(pty, true);
    Child<QLineEdit>("Edit2").setText(QStringLiteral("$41"));
    // One case for each way to fail: a stray letter at the end, a digit that is not hexadecimal,
    // and a number above 65535.
    for (const char* refused : {"7000x", "G000h", "70000"}) {
        Child<QLineEdit>("Edit1").setText(QString::fromLatin1(refused));
        const QString message = ClickAndAnswer("btSendByte");
        EXPECT_TRUE(message.startsWith(QStringLiteral("Address '") + QString::fromLatin1(refused) + QStringLiteral("' is not a number from 0 to 65535")))
            << message.toStdString();
    }
    // Gives the workbench a program to send, so that the refusal can only come from the address.
    Compile(QStringLiteral("  ORG 7000H\n  RET\n"));
    Child<QLineEdit>("Edit1").setText(QStringLiteral("70000"));
    EXPECT_TRUE(ClickAndAnswer("btSendProgram").startsWith(QStringLiteral("Address '70000'")));
    // The address is valid this time, so the message has to be about the length.
    Child<QLineEdit>("Edit6").setText(QStringLiteral("0x7000"));
    Child<QLineEdit>("Edit7").setText(QStringLiteral("three"));
    EXPECT_TRUE(ClickAndAnswer("btGetData").startsWith(QStringLiteral("LENGTH BYTES 'three'")));

    std::vector<uint8_t> expected;
    for (const char* accepted : {"7000h", "$7000", "0x7000", "28672"}) {
        Child<QLineEdit>("Edit1").setText(QString::fromLatin1(accepted));
        // The tooltip follows the text as soon as it is set, before any click, and shows all four
        // spellings in one form.
        EXPECT_EQ(Child<QLineEdit>("Edit1").toolTip(), QStringLiteral("7000h"));
        EXPECT_EQ(ClickAndAnswer("btSendByte"), QString()) << accepted;
        // Four accepted spellings of the same address make 4 * 6 = 24 bytes. Anything sent by a
        // refused click would stand in front of them and break the comparison.
        expected.insert(expected.end(), {0x55, 0x00, 0x70, 0x01, 0x00, 0x41});
    }
    // Only the accepted ones reached the line.
    EXPECT_EQ(raw.ReceivedAtLeast(expected.size()), expected);
}

}  // namespace

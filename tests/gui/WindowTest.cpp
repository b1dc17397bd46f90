// The main window under the offscreen platform: enabling rules, the caption,
// "Config.Ini", the CPU multiplier, the tape buttons and the keyboard.
#include "GuiFixture.h"
#include "ModalHelper.h"

#include "gui/VfDisplay.h"
#include "gui/NBScreenView.h"
#include "gui/MainWindow.h"
#include "gui/PeripheralsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QFileDialog>
#include <QImage>
#include <QScreen>

#include <memory>

namespace {

using namespace nbtest;

// Builds a real TMainWindow on the test's Home folder, triggers its actions, keys and dialogs, and
// reads the outcome from widgets, status panels and the emulator behind them. A test that needs
// stored settings writes Config.Ini first, then calls Make for a hidden window or Show for a
// visible one, and Start1Click where it needs a machine. The helpers go through Window, so Make or
// Show has to come before them. Modal boxes block their caller, so a TModalAnswer is set up before
// the command that opens one. Tests of saved settings close the window themselves, reset it and
// build a second one from the file.
class WindowTest : public HomeTest {
protected:
    void TearDown() override
    {
        // Window is empty until Make or Show has run, and again between a test's own reset and its
        // next Show.
        if (Window) {
            Window->hide();  // no closing: that writes Config.Ini
            Window.reset();
        }
        HomeTest::TearDown();
    }
    // Builds the window without showing it, so work tied to showing has not run. The assignment
    // destroys a window still held only after the new one is built, which is why tests that need a
    // second window reset Window first.
    nb::TMainWindow& Make()
    {
        Window = std::make_unique<nb::TMainWindow>(Home);
        return *Window;
    }
    // Shown as the program shows it: the ROM version and the settings are read.
    nb::TMainWindow& Show()
    {
        Make().show();
        // Runs the events queued by showing, so that layout and settings are in place before the
        // test looks.
        QCoreApplication::processEvents();
        return *Window;
    }
    // Finds an action by its object name. The pointer is dereferenced at once, so the name has to
    // exist in the window.
    QAction& Act(const char* Name) { return *Window->findChild<QAction*>(QString::fromLatin1(Name)); }
    bool Enabled(const char* Name) { return Act(Name).isEnabled(); }
    // 0 when the VF display strip is above the screen.
    int LedRow() { return Window->centralWidget()->layout()->indexOf(Window->findChild<QWidget*>(QStringLiteral("LedPanel"))); }
    // Sends the event straight to the screen view, whichever widget has the focus. sendEvent
    // returns after the key is handled, so a test can check the result on its next line.
    void Key(QEvent::Type Type, int Key, const QString& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent event(Type, Key, Modifiers, Text);
        QCoreApplication::sendEvent(Window->findChild<nb::TNBScreenView*>(), &event);
    }

    std::unique_ptr<nb::TMainWindow> Window;
};

TEST_F(WindowTest, EnablingRulesBeforeAndAfterStart)
{
    WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n");
    Show();
    // Two groups that change places at the start: the first configures a machine and is open only
    // before it, the second needs a running one.
    const char* startOnly[] = {"Start1", "SelectRomVersion1", "WithExp1", "WithCPM1"};
    const char* afterStart[] = {"Reset1", "SelectFile1", "TapeManagement1",
                                "LoadBinaryFile1", "ImportFromTextFile1", "Restart1", "AssemblyDisassembly1"};
    for (const char* name : startOnly)
        EXPECT_TRUE(Enabled(name)) << name;
    for (const char* name : afterStart)
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("DiskManagement1"));

    Window->Start1Click();
    for (const char* name : startOnly)
        EXPECT_FALSE(Enabled(name)) << name;
    for (const char* name : afterStart)
        EXPECT_TRUE(Enabled(name)) << name;
    // No disk controller configured: its commands stay off.
    for (const char* name : {"DiskManagement1", "ShowDriveContents1", "SaveDiskNow1"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Window->Suspended());

    // The same action suspends and resumes, so it is triggered twice and checked after each.
    Act("Suspend1").trigger();
    EXPECT_TRUE(Window->Suspended());
    Act("Suspend1").trigger();
    EXPECT_FALSE(Window->Suspended());
}

TEST_F(WindowTest, CaptionSuffixIsAddedOnce)
{
    AddDiskSystem();
    // Version holds an index into the ROM list, not a version number: with 2 stored, panel 3 shows
    // 1.91.
    WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n[OPTIONS]\nShowInst=0\n[ROM]\nVersion=2\n");
    Show();
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("OZMIRA Pro By Quendel"));
    EXPECT_EQ(Window->PanelText(3), QStringLiteral("1.91"));
    Window->Start1Click();
    const QString expected = QStringLiteral("OZMIRA Pro By Quendel ~ [ AD Ver.1.91 - CPM ]");
    EXPECT_EQ(Window->windowTitle(), expected);
    // Two resets in a row: a suffix added to the current title, instead of to the plain one, would
    // show up here twice.
    Window->Reset1Click();
    Window->Reset1Click();
    EXPECT_EQ(Window->windowTitle(), expected);
    EXPECT_TRUE(Enabled("DiskManagement1"));  // the disk controller is configured
}

TEST_F(WindowTest, MissingConfigIniGivesTheDefaults)
{
    Show();
    EXPECT_TRUE(Act("VFDisplayUp1").isChecked());
    EXPECT_EQ(LedRow(), 0);
    EXPECT_TRUE(Act("ShowInstructions1").isChecked());
    EXPECT_FALSE(Act("WithExp1").isChecked());
    EXPECT_FALSE(Act("WithCPM1").isChecked());
    EXPECT_FALSE(Act("ShowDriveContents1").isChecked());
    EXPECT_FALSE(Act("DebugScreenOn1").isChecked());  // toggled off when shown
    EXPECT_EQ(Window->Options().Foreground, 0xFFFFFFu);
    EXPECT_EQ(Window->Options().Background, 0u);
    // No machine has been started, so this text is the window's own and not something the firmware
    // sent.
    EXPECT_EQ(Window->findChild<nb::TVfDisplay*>()->Text(), QStringLiteral("VERSION 2.64 B13"));
}

TEST_F(WindowTest, ConfigIniRoundTrip)
{
    // VFDisp and withExp are the opposite of their defaults, so the checks below fail if the file
    // is not read.
    WriteText(Home / "Config.Ini", "[FILE]\nVFDisp=0\nwithExp=1\n[OPTIONS]\nShowInst=0\n[Colors]\nForeground=255\n");
    Show();
    EXPECT_FALSE(Act("VFDisplayUp1").isChecked());
    EXPECT_EQ(LedRow(), 1);  // below the screen
    EXPECT_TRUE(Act("WithExp1").isChecked());
    EXPECT_TRUE(Window->Emulator().Config.WithExpansion);
    // 255 is 0x0000FF, red in the low byte as the file keeps it; with red and blue exchanged it
    // becomes 0xFF0000.
    EXPECT_EQ(Window->Emulator().WhiteColor, 0xFF0000u);  // stored red, as the screen takes it

    Act("VFDisplayUp1").trigger();
    EXPECT_EQ(LedRow(), 0);
    // Each trigger flips a check mark, so expansion goes off and CPM on, and both now differ from
    // what the file holds.
    Act("WithCPM1").trigger();
    Act("WithExp1").trigger();
    // A real close this time, since closing is what writes the file. The reset after it makes sure
    // the next window can know the settings only from there.
    Window->close();
    Window.reset();

    const std::string text = ReadText(Home / "Config.Ini");
    EXPECT_NE(text.find("VFDisp=1"), std::string::npos) << text;
    EXPECT_NE(text.find("withExp=0"), std::string::npos) << text;
    EXPECT_NE(text.find("withCPM=1"), std::string::npos) << text;
    EXPECT_NE(text.find("Foreground=255"), std::string::npos) << text;  // other sections stay

    Show();
    EXPECT_TRUE(Act("WithCPM1").isChecked());
    EXPECT_FALSE(Act("WithExp1").isChecked());
}

TEST_F(WindowTest, ShowDriveContentsCheckMarkIsKeptInConfigIni)
{
    AddDiskSystem();
    WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n[OPTIONS]\nShowInst=0\n[DISK]\nShowDriveCont=1\n");
    Show();
    EXPECT_TRUE(Act("ShowDriveContents1").isChecked());
    // The command is enabled only on a started machine with a disk controller, and trigger() does
    // nothing on a disabled action. Hence AddDiskSystem, withCPM=1 and this start before it.
    Window->Start1Click();
    Act("ShowDriveContents1").trigger();
    EXPECT_FALSE(Act("ShowDriveContents1").isChecked());
    Window->close();
    Window.reset();
    const std::string text = ReadText(Home / "Config.Ini");
    EXPECT_NE(text.find("ShowDriveCont=0"), std::string::npos) << text;

    Show();
    EXPECT_FALSE(Act("ShowDriveContents1").isChecked());
}

TEST_F(WindowTest, UnwritableConfigIniSaysSoAndStillCloses)
{
    // A folder by that name makes the write fail, whatever rights the test runs with.
    fs::create_directories(Home / "Config.Ini");
    Show();
    // Has to exist before close(), which does not return until the message box is gone; the timer
    // inside fires in the box's own event loop.
    TModalAnswer answer;
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(answer.Seen);
    EXPECT_TRUE(answer.Text.contains(QStringLiteral("Config.Ini"))) << answer.Text.toStdString();
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(WindowTest, CpuMultiplierFollowsTheHostsSeparator)
{
    Make();
    // A default-made QLocale is a copy of the current default. The setting holds for the whole
    // process, so it is put back at the end, and the checks are EXPECTs because a failed ASSERT
    // would return before that.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German decimal sign is the comma, so this text carries the other host's sign and still
    // has to give 1.5.
    Window->SetCpuMultiplier(QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(Window->Emulator().Loop.Values().MHz, 1.5);
    Window->SetCpuMultiplier(QStringLiteral("0,7"));
    EXPECT_DOUBLE_EQ(Window->Emulator().Loop.Values().MHz, 0.7);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Window->SetCpuMultiplier(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(Window->Emulator().Loop.Values().MHz, 1.0);
    QLocale::setDefault(saved);
}

TEST_F(WindowTest, TapeButtonWithoutTapeSaysLoadATapeFirst)
{
    Make();
    Window->WriteP1(QStringLiteral("before"));
    for (int button = 0; button < 5; ++button) {
        // A new one for each click, because a TModalAnswer stops its timer after the first window
        // it sees.
        TModalAnswer answer;
        Window->TapeButtonClick(button);
        EXPECT_EQ(answer.Text, QStringLiteral("Load A Tape First"));
    }
    Window->Start1Click();
    // Written again after the start, so that only the click below could change panel 0. Without a
    // tape it has to leave the text alone.
    Window->WriteP1(QStringLiteral("before"));
    TModalAnswer answer;
    Window->TapeButtonClick(2);
    EXPECT_EQ(answer.Text, QStringLiteral("Load A Tape First"));
    EXPECT_EQ(Window->PanelText(0), QStringLiteral("before"));
}

TEST_F(WindowTest, TapeButtonsStepThroughTheTape)
{
    // The tape is a folder under Basic, and _Dir.txt gives the order of its files.
    WriteText(Home / "Basic" / "T1" / "_Dir.txt", "ONE.bas\r\nTWO.bas\r\nTHREE.bin\r\n");
    Make();
    Window->Start1Click();
    Window->Emulator().Machine()->Tape().LoadTape("T1");
    EXPECT_EQ(Window->PanelText(2), QStringLiteral("T1"));
    // Each name depends on where the click before left the tape. From ONE, button 2 goes to TWO, 3
    // to THREE, 1 back to TWO and 0 to ONE, so the rows cannot be reordered.
    const std::pair<int, const char*> steps[] = {{2, "TWO.bas"}, {3, "THREE.bin"}, {1, "TWO.bas"}, {0, "ONE.bas"}};
    for (const auto& [button, name] : steps) {
        Window->TapeButtonClick(button);
        EXPECT_EQ(Window->PanelText(0), QString::fromLatin1(name));
    }
    // Button 4 takes the tape out.
    Window->TapeButtonClick(4);
    EXPECT_EQ(Window->PanelText(2), QStringLiteral("No Tape"));
}

TEST_F(WindowTest, KeysReachTheKeyboardAndFunctionKeysTuneTheLoop)
{
    Make();
    Window->Start1Click();
    nb::TEmulator& emulator = Window->Emulator();
    // The Caps Lock state is worked out from the letter's case and Shift together: a capital
    // without Shift means on, and so does a small letter with Shift, as sent further down.
    Key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("A"));
    EXPECT_EQ(emulator.Keyboard.QueueLength(), 1u);
    EXPECT_TRUE(emulator.Keyboard.CapsLock);  // "A" without Shift
    Key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("A"));
    Key(QEvent::KeyPress, Qt::Key_Shift, {}, Qt::ShiftModifier);
    Key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), Qt::ShiftModifier);
    // The ID names the key by its code, 65, with the Shift prefix, and does not depend on the case
    // of the text.
    EXPECT_EQ(emulator.Keyboard.GetPCKeyID(), "SHFT_K#65");
    EXPECT_TRUE(emulator.Keyboard.CapsLock);  // "a" with Shift
    Key(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"), Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift);

    // A reference to the loop's live values: the start values written here are what the keys
    // change, and the checks read them through it again.
    nb::TLoopValues& loop = emulator.Loop.Values();
    loop.MHz = 0.2;
    loop.FrameSkip = 1;
    // F9 and F10 alone are the workbench and full screen: Shift+F9 and
    // Shift+F10 step the speed by a tenth, never below a tenth.
    constexpr Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // Each row works on the result of the one before. From 0.2 the speed goes to 0.1, stays there
    // at the lower limit, then rises to 0.2 and 0.3; plain F10 and F9 leave it. F7 cannot take the
    // frame skip below 1, F8 makes it 2 and F7 brings it back to 1.
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        double Speed;
        int Skip;
    } releases[] = {
        {Qt::Key_F9, shift, 0.1, 1},
        {Qt::Key_F9, shift, 0.1, 1},
        {Qt::Key_F10, shift, 0.2, 1},
        {Qt::Key_F10, shift, 0.3, 1},
        {Qt::Key_F10, none, 0.3, 1},
        {Qt::Key_F9, none, 0.3, 1},
        {Qt::Key_F7, none, 0.3, 1},
        {Qt::Key_F8, none, 0.3, 2},
        {Qt::Key_F7, none, 0.3, 1},
    };
    for (const auto& r : releases) {
        // Only releases are sent, so the tuning has to happen when the key comes up.
        Key(QEvent::KeyRelease, r.Key, {}, r.Modifiers);
        // Tenths added one by one need not land exactly on 0.3 in binary; EXPECT_DOUBLE_EQ allows
        // for a rounding of a few units in the last place.
        EXPECT_DOUBLE_EQ(loop.MHz, r.Speed);
        EXPECT_EQ(loop.FrameSkip, r.Skip);
    }
}

// The stored "English Keyboard" is in force for typed texts before any key is pressed.
TEST_F(WindowTest, EnglishKeyboardAppliesBeforeTheFirstKeyPress)
{
    WriteText(Home / "Config.Ini", "[Keyboard]\r\nEnglish=1\r\n");
    nb::TNbKeyBoard& keyboard = Make().Emulator().Keyboard;
    // Neither shown nor started: the setting has to be applied while the window is built.
    // CharKeyID then reads what TranslateChar has left, which is why a failure ends the test here.
    ASSERT_TRUE(keyboard.TranslateChar('@'));
    EXPECT_EQ(keyboard.CharKeyID(), "SHFT_K#192");
}

// The assembler's folder and the save dialog's "Progs" are made at start; one of
// another letter case counts.
TEST_F(WindowTest, StartMakesTheAsmAndProgsFolders)
{
    fs::create_directories(Home / "progs");
    Make();
    EXPECT_TRUE(fs::is_directory(Home / "ASM"));
    EXPECT_TRUE(fs::is_directory(Home / "progs"));
    // Where file names are case-sensitive, "Progs" beside "progs" would be a second folder; this
    // proves that the existing one was taken.
    EXPECT_FALSE(fs::exists(Home / "Progs"));
}

// "Show F.P.S." and the screen's overlay stay in step across starts and resets.
TEST_F(WindowTest, ShowFpsFollowsTheMenuAcrossStartsAndResets)
{
    Make();
    // There is no machine yet, so the menu has to keep the choice and hand it to the screen at the
    // start.
    Act("ShowFPS1").trigger();  // checked before the first start
    ASSERT_TRUE(Act("ShowFPS1").isChecked());
    // The first round runs with the mark set; the trigger near its end clears it, so the second
    // round starts with false and ends by setting it again.
    for (const bool checked : {true, false}) {
        Window->Start1Click();
        EXPECT_EQ(Window->Emulator().Machine()->Screen().ShowFps, checked);
        Window->Reset1Click();
        EXPECT_EQ(Window->Emulator().Machine()->Screen().ShowFps, checked);
        EXPECT_EQ(QString::fromStdString(Window->Emulator().Machine()->Screen().RenderPath),
                  Window->findChild<nb::TNBScreenView*>()->RenderPath());
        // Here the machine exists, and the overlay has to follow at once, without waiting for a
        // start or reset.
        Act("ShowFPS1").trigger();
        EXPECT_EQ(Window->Emulator().Machine()->Screen().ShowFps, !checked);
        Window->Reset1Click();
    }
}

// Status panel 0's text keeps clear of its frame (the last letter was cut) and of the tape buttons.
TEST_F(WindowTest, StatusPanelTextKeepsClearOfFrameAndButtons)
{
    Show();
    const auto* panel = Window->findChild<QLabel*>(QStringLiteral("Panel0"));
    const auto* lastButton = Window->findChild<QWidget*>(QStringLiteral("TapeButton4"));
    const QRect text = panel->contentsRect();
    // right() is the last pixel inside, so the left side counts the pixels beyond the text area.
    // With a width of 200 and right() at 194 that is 5, just enough for a frame of 2 plus 3.
    EXPECT_GE(panel->width() - 1 - text.right(), panel->frameWidth() + 3);
    // The tape buttons are children of the panel, so their geometry and the text area use the same
    // coordinates.
    EXPECT_GT(text.left(), lastButton->geometry().right());
}

// At the default size, at 1024 x 768 and at the screen's size nothing of the
// status bar is cut: every panel and tape button lies inside the window, a
// long message is shortened with "..." and the panel's tooltip holds it whole.
TEST_F(WindowTest, StatusBarFitsEveryWindowSize)
{
    Show();
    const QString message = QStringLiteral("Printing is off until the program starts again: /dev/lp0 cannot be opened");
    Window->WriteP2(message);
    // From the default size up to the whole screen. The same message may have to be shortened at
    // one size and fit at another.
    const QSize sizes[] = {QSize(644, 622), QSize(1024, 768), Window->screen()->availableGeometry().size()};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        // expandedTo takes the larger width and the larger height, so no size below the window's
        // own minimum is asked for.
        Window->resize(size.expandedTo(Window->minimumSizeHint()));
        QCoreApplication::processEvents();
        const QRect window = Window->rect();
        for (int i = 0; i < 4; ++i) {
            const auto* panel = Window->findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
            // The panel's own position is relative to its parent, so it is mapped to the window
            // before the two are compared.
            const QRect at(panel->mapTo(Window.get(), QPoint(0, 0)), panel->size());
            EXPECT_TRUE(window.contains(at)) << i;
        }
        const auto* panel0 = Window->findChild<QLabel*>(QStringLiteral("Panel0"));
        for (int i = 0; i < 5; ++i) {
            const auto* button = Window->findChild<QWidget*>(QStringLiteral("TapeButton%1").arg(i));
            EXPECT_TRUE(panel0->rect().contains(button->geometry())) << i;
        }
        const auto* panel1 = Window->findChild<QLabel*>(QStringLiteral("Panel1"));
        // The label holds the text as drawn, possibly shortened, and it is measured in the label's
        // own font. PanelText and the tooltip give the whole message.
        EXPECT_LE(panel1->fontMetrics().horizontalAdvance(panel1->text()), panel1->contentsRect().width());
        EXPECT_EQ(panel1->toolTip(), message);
        EXPECT_EQ(Window->PanelText(1), message);
    }
    const auto* panel1 = Window->findChild<QLabel*>(QStringLiteral("Panel1"));
    // Back to the smallest of the sizes, since at the last one the message may have fitted whole.
    Window->resize(644, 622);
    QCoreApplication::processEvents();
    // 2026h is the single ellipsis character, not three full stops.
    EXPECT_TRUE(panel1->text().endsWith(QChar(0x2026))) << panel1->text().toStdString();
}

TEST_F(WindowTest, VFDisplayKeepsTheLastTextAcrossAReset)
{
    Make();
    const nb::TVfDisplay& led = Window->LedDisp();
    // Keeps the events going for 50 ms so that the window's timers come due; a single
    // processEvents could return before any of them has fired.
    const auto runTicks = [] {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    Window->Start1Click();
    runTicks();
    EXPECT_EQ(led.Text(), QStringLiteral("VERSION 2.64 B13"));  // the OS has sent nothing yet
    // Paints the text from the machine's side, as the OS would; the window shows it after its next
    // ticks.
    Window->Emulator().Machine()->Screen().PaintLeds("HELLO");
    runTicks();
    EXPECT_EQ(led.Text(), QStringLiteral("HELLO"));
    Window->Reset1Click();
    runTicks();
    // A reset must not bring back the start text, nor blank the display, before the OS sends
    // something new.
    EXPECT_EQ(led.Text(), QStringLiteral("HELLO"));
}

TEST_F(WindowTest, FullScreenAppliesOnlyToARunningMachine)
{
    WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n");
    Show();
    QWidget* strip = Window->findChild<QWidget*>(QStringLiteral("LedPanel"));
    Act("FullScreen1").trigger();
    EXPECT_TRUE(Act("FullScreen1").isChecked());
    EXPECT_TRUE(strip->isVisible());  // not started: only the check mark
    // The start applies the check mark set earlier, so the strip goes without another trigger.
    Window->Start1Click();
    EXPECT_FALSE(strip->isVisible());
    // Full screen also locks the debugger's command; leaving it, below, gives back both the strip
    // and the command.
    EXPECT_FALSE(Enabled("DebugScreenOn1"));
    Act("FullScreen1").trigger();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(Enabled("DebugScreenOn1"));
}

TEST_F(WindowTest, PeripheralModuleExcludesTheExpansionAndDiskConfigurations)
{
    // Starts with the expansion on, so that choosing a module has something to switch off.
    WriteText(Home / "Config.Ini", "[FILE]\nwithExp=1\n[OPTIONS]\nShowInst=0\n");
    Show();
    // Runs from the timer while the dialog is open. accept() hides the dialog, so the reject()
    // that TModalAnswer keeps for windows still visible is skipped and the choice counts.
    TModalAnswer enableDataPack([](QWidget& Modal) {
        auto& window = dynamic_cast<nb::TPeripheralsDialog&>(Modal);
        window.Enabled(nb::TPerif::DataPack).click();
        window.accept();
    });
    Act("PeripheralSetup1").trigger();
    ASSERT_TRUE(enableDataPack.Seen);
    // The mark shows that a module is set, not that the command was used: it is clear again after
    // the second visit removes the module.
    EXPECT_TRUE(Act("PeripheralSetup1").isChecked());
    EXPECT_FALSE(Act("WithExp1").isChecked());
    EXPECT_FALSE(Enabled("WithExp1"));
    EXPECT_FALSE(Enabled("WithCPM1"));
    EXPECT_FALSE(Window->Emulator().Config.WithExpansion);
    EXPECT_EQ(Window->PanelText(1), QStringLiteral("Type \"OPEN#0,10\" for Datapack MENU"));

    // The first answer has served its one window, so the second visit needs its own. The click now
    // turns the same module off.
    TModalAnswer disable([](QWidget& Modal) {
        auto& window = dynamic_cast<nb::TPeripheralsDialog&>(Modal);
        window.Enabled(nb::TPerif::DataPack).click();
        window.accept();
    });
    Act("PeripheralSetup1").trigger();
    EXPECT_FALSE(Act("PeripheralSetup1").isChecked());
    EXPECT_EQ(Window->Emulator().Config.Module, nb::TPerif::pNone);
    EXPECT_TRUE(Enabled("WithExp1"));  // chosen again before the next start
}

TEST_F(WindowTest, LoadBinaryFileShowsWhereItWent)
{
    Make();
    Window->Start1Click();
    WriteText(Home / "p.LDR", "ADDRESS=2000H\nLENGTH=2\n");
    WriteFile(Home / "p.BIN", {0x12, 0x34});
    TModalAnswer answer;
    Window->LoadBinaryFile(QString::fromStdString((Home / "p.LDR").string()));
    EXPECT_EQ(answer.Text, QStringLiteral("File Loaded at Address:2000H [2 bytes]"));
    // Checks the second byte, at 2001h, so the whole length has to arrive and in the file's order.
    EXPECT_EQ(Window->Emulator().Machine()->Memory().GetRom(0x2001), 0x34);
}

// Picks File in the file dialog a command opens; Directory gets the folder it started in.
void AnswerFileDialog(const fs::path& File, QString* Directory = nullptr)
{
    // Static, because the dialog opens only after this function has returned and the answer has to
    // be alive by then. The next call replaces it.
    static std::unique_ptr<TModalAnswer> answer;
    // File is copied into the lambda, since callers pass a temporary path that is gone when the
    // dialog opens. Directory is kept as a pointer, so the caller's string has to outlive the
    // dialog.
    answer = std::make_unique<TModalAnswer>([File, Directory](QWidget& Box) {
        auto* files = qobject_cast<QFileDialog*>(&Box);
        ASSERT_NE(files, nullptr);
        if (Directory)
            *Directory = files->directory().absolutePath();
        // "fileNameEdit" is the name field inside Qt's own dialog; a native one has no such child.
        // The full path is entered, so the folder shown does not matter.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(File.string()));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog*>(files)->accept();
    });
}

// The File menu as desktop programs have it; Ctrl+Shift keeps plain Ctrl
// with a letter for the NewBrain's control codes.
TEST_F(WindowTest, FileMenuOpensSavesAndQuits)
{
    Show();
    // The empty sequence states that the screenshot has no shortcut.
    const std::pair<const char*, QKeySequence> items[] = {
        {"Open1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"SaveScreenshot1", QKeySequence()},
        {"Quit1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q)},
        {"Suspend1", QKeySequence(Qt::Key_Pause)},
    };
    for (const auto& [name, keys] : items) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Act(name).shortcut(), keys);
    }
    QMenu* file = Window->menuBar()->findChildren<QMenu*>().first();
    EXPECT_EQ(file->title(), QStringLiteral("File"));
    EXPECT_TRUE(file->actions().contains(&Act("Quit1")));

    // Suspended shows in the title and the status bar, and goes again.
    Window->Start1Click();
    // Taken after the start, so it already holds the caption suffix and the check covers only what
    // suspending adds.
    const QString title = Window->windowTitle();
    Act("Suspend1").trigger();
    EXPECT_EQ(Window->windowTitle(), title + QStringLiteral(" - Suspended"));
    EXPECT_TRUE(Window->PanelText(1).startsWith(QStringLiteral("Emulation suspended"))) << Window->PanelText(1).toStdString();
    Act("Suspend1").trigger();
    EXPECT_EQ(Window->windowTitle(), title);
    EXPECT_EQ(Window->PanelText(1), QString());

    // A screenshot is a PNG file of the screen's frame; one that cannot be written says why.
    ASSERT_TRUE(Window->SaveScreenshot(QString::fromStdString((Home / "shot.png").string())));
    // Naming the format makes the reading fail if something other than PNG was written under this
    // name; the size would then be empty.
    const QImage shot(QString::fromStdString((Home / "shot.png").string()), "PNG");
    EXPECT_EQ(shot.size(), Window->findChild<nb::TNBScreenView*>()->Frame().size());
    {
        TModalAnswer message;
        // The folders do not exist, so the write fails; both the false result and the message are
        // required.
        EXPECT_FALSE(Window->SaveScreenshot(QString::fromStdString((Home / "no" / "such" / "shot.png").string())));
        EXPECT_TRUE(message.Seen);
    }

    // Open takes what a drop takes: a symbols file here, then in Recent Files.
    WriteText(Home / "lib" / "prog.gsym", "START EQU 7000H\n");
    AnswerFileDialog(Home / "lib" / "prog.gsym");
    Act("Open1").trigger();
    // An ASSERT, because front() on an empty list is undefined. The newest file stands first.
    ASSERT_FALSE(Window->Settings().RecentFiles.empty());
    EXPECT_EQ(fs::path(Window->Settings().RecentFiles.front()).filename(), "prog.gsym");

    Act("Quit1").trigger();
    EXPECT_FALSE(Window->isVisible());
}

// Size, position and each file dialog's folder come back at the next start.
TEST_F(WindowTest, GeometryAndDialogFoldersAreKeptInConfigIni)
{
    WriteText(Home / "Config.Ini", "[OPTIONS]\r\nShowInst=0\r\n");
    Show();
    const QRect area = Window->screen()->availableGeometry();
    // A little above the minimum size and inside the usable area, so neither the layout nor a fit
    // to the screen has cause to change it and it can be compared exactly.
    const QRect wanted(area.left() + 20, area.top() + 30, Window->minimumSizeHint().width() + 40,
                       Window->minimumSizeHint().height() + 20);
    Window->setGeometry(wanted);
    QCoreApplication::processEvents();
    Window->Start1Click();
    WriteText(Home / "texts" / "hello.txt", "PRINT 1\n");
    AnswerFileDialog(Home / "texts" / "hello.txt");
    Act("ImportFromTextFile1").trigger();
    Window->close();
    Window.reset();
    const std::string ini = ReadText(Home / "Config.Ini");
    EXPECT_NE(ini.find("[WINDOW]"), std::string::npos) << ini;
    // The folder is stored without the file name, under a key of the import dialog's own.
    EXPECT_NE(ini.find("Import=" + (Home / "texts").string()), std::string::npos) << ini;

    Show();
    EXPECT_EQ(Window->geometry(), wanted);
    EXPECT_EQ(fs::path(Window->Settings().RecentFiles.at(0)).filename(), "hello.txt");
    // The import command is enabled only after a start, and trigger() would otherwise open no
    // dialog.
    Window->Start1Click();
    QString started;
    AnswerFileDialog(Home / "texts" / "hello.txt", &started);
    Act("ImportFromTextFile1").trigger();
    // The callback filled this in before it typed the path, so it is the folder the dialog opened
    // in and not one the answer led to.
    EXPECT_EQ(started.toStdString(), (Home / "texts").string());
}

}  // namespace

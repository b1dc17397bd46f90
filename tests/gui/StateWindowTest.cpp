// Save states in the main window on the firmware: a quick slot saved and loaded by its keys,
// the load dialog's picture, the rewind key held and released, and Back in the debugger.
#include "FirmwareWindow.h"
#include "ModalHelper.h"

#include "gui/StateDialog.h"
#include "gui/DebuggerWindow.h"
#include "raze.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

namespace {

using namespace nbtest;

class StateWindowTest : public FirmwareWindowTest {
protected:
    void SetUp() override
    {
        FirmwareWindowTest::SetUp();
        WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n");
        OpenWindow();
        StartFirmware();
    }
    void Shortcut(QKeySequence Keys)
    {
        for (QAction* action : Window->findChildren<QAction*>())
            if (action->shortcut() == Keys && action->isEnabled()) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no action for " << Keys.toString().toStdString();
    }
    void Type(const std::string& Text)
    {
        ASSERT_TRUE(Window->Emulator().Import(Text));
        RunUntil([] { return false; }, 300);
    }
    // Emulated seconds of running, for the ring.
    void RunSeconds(int Seconds)
    {
        const int64_t end = Window->Emulator().Loop.CyclesRun() + Seconds * nb::TMachineStates::RingPeriod;
        ASSERT_TRUE(RunUntil([&] { return Window->Emulator().Loop.CyclesRun() >= end; }, 30000));
    }
    void Key(QEvent::Type Type, int Code, Qt::KeyboardModifiers Mods)
    {
        QKeyEvent event(Type, Code, Mods);
        QCoreApplication::sendEvent(Window.get(), &event);
    }
};

TEST_F(StateWindowTest, AQuickSlotSavesAndLoadsTheMachineWithItsPicture)
{
    Type("PRINT \"IN SLOT ONE\"\r");
    const QString saved = Rows();
    Shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
    const QString file = Window->SlotFile(1);
    ASSERT_TRUE(QFileInfo::exists(file));
    Type("PRINT \"AFTER\"\r");
    ASSERT_TRUE(Rows().contains(QStringLiteral("\"AFTER\"")));
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    EXPECT_EQ(Rows(), saved);
    // The load dialog's picture: the screen at a quarter of its size, lit where the text is.
    QString machine;
    const QImage picture = nb::TStateDialog::Thumbnail(file, machine);
    EXPECT_EQ(picture.size(), QSize(161, 126));
    EXPECT_EQ(machine, QStringLiteral("ROM 1.91"));
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lit += qGray(picture.pixel(x, y)) > 64;
    EXPECT_GT(lit, 100);
    // An empty slot says so and changes nothing.
    Shortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(Rows(), saved);
    EXPECT_EQ(Window->Emulator().Status.Panel(0), "Slot 2 holds no state");
}

TEST_F(StateWindowTest, HoldingTheRewindKeyGoesBackUntilItIsReleased)
{
    RunSeconds(2);
    Type("PRINT \"GONE AGAIN\"\r");
    ASSERT_TRUE(Rows().contains(QStringLiteral("\"GONE AGAIN\"")));
    const uint64_t before = Window->Emulator().Machine()->Instructions();
    Key(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Window->Emulator().Loop.Suspended());  // the machine waits while the keys are down
    EXPECT_LT(Window->Emulator().Machine()->Instructions(), before);
    // Held, a state further back each quarter second: past the line typed a second ago.
    const size_t held = Window->Emulator().States.Ring().Count();
    RunUntil([] { return false; }, 600);
    EXPECT_LE(Window->Emulator().States.Ring().Count(), held - 2);
    EXPECT_FALSE(Rows().contains(QStringLiteral("\"GONE AGAIN\""))) << Rows().toStdString();
    Key(QEvent::KeyRelease, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Window->Emulator().Loop.Suspended());
}

TEST_F(StateWindowTest, BackInTheDebuggerGoesBeforeTheLastInstruction)
{
    RunSeconds(2);
    Window->findChild<QAction*>(QStringLiteral("DebugScreenOn1"))->trigger();
    nb::TDebuggerWindow& debug = Window->Debugger();
    auto button = [&debug](const char* Name) { return debug.findChild<QToolButton*>(QString::fromLatin1(Name)); };
    ASSERT_NE(button("SpeedButtonB"), nullptr);
    // Stopped at the interrupt's entry, where the processor is not halted and
    // every step runs an instruction (at the prompt it idles in HALT).
    Window->Emulator().Debugger.SetBreakpoints({"0038"});
    ASSERT_TRUE(RunUntil([&] { return Window->Emulator().Debugger.Stepping(); }));
    Window->Emulator().Debugger.SetBreakpoints({});
    RunUntil([] { return false; }, 100);
    const auto stopped = raze::_z80_save_state();
    const uint64_t count = Window->Emulator().Machine()->Instructions();
    button("SpeedButtonS")->click();
    ASSERT_TRUE(RunUntil([&] { return Window->Emulator().Machine()->Instructions() == count + 1; }));
    button("SpeedButtonB")->click();
    EXPECT_EQ(raze::_z80_save_state(), stopped);
    button("SpeedButtonB")->click();  // before the instruction the machine stopped after: from the ring
    EXPECT_EQ(Window->Emulator().Machine()->Instructions(), count - 1);
    EXPECT_TRUE(Window->Emulator().Debugger.Stepping());
}

}  // namespace

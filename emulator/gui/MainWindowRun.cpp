// The main window's running of the machine: start, reset, suspend, restart,
// full screen, the 1 ms tick and the PC keyboard.
#include "gui/MainWindow.h"

#include "gui/KeyCodes.h"
#include "gui/VfDisplay.h"
#include "gui/NBScreenView.h"
#include "gui/DriveInfoWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace nb {

namespace {

constexpr int VkF7 = 0x76;
constexpr int VkF8 = 0x77;
constexpr int VkF9 = 0x78;
constexpr int VkF10 = 0x79;
constexpr double MinSpeed = 0.1;  // the slowest Shift+F9 goes, a tenth of the real machine
constexpr int VkCapsLock = 20;

unsigned HostKeyOf(const QKeyEvent& Event)
{
    // The scan code names the key whatever it produces; without one, Qt's key.
    return Event.nativeScanCode() != 0 ? Event.nativeScanCode() : static_cast<unsigned>(Event.key()) | 0x80000000u;
}

}  // namespace

void TMainWindow::Start1Click()
{
    if (!FStarted) {
        FStarted = true;
        FCaption += QString::fromStdString(CaptionSuffix(FEmulator.Config));
        setWindowTitle(FCaption);
    }
    for (const char* name : {"Start1", "SelectRomVersion1"})
        Act(name)->setEnabled(false);
    for (const char* name : {"Reset1", "SelectFile1", "TapeManagement1", "DiskManagement1", "ShowDriveContents1",
                             "SaveNewCPMSystem1", "LoadBinaryFile1", "ImportFromTextFile1", "Restart1",
                             "AssemblyDisassembly1"})
        Act(name)->setEnabled(true);
    UpdateConfigItems();

    // A ROM image that cannot be read throws; the application's handler ends
    // the program with its message.
    FEmulator.Start();
    ApplyScreenColours();
    // The new screen shows the overlay as the menu says, with the view's render path.
    FEmulator.Machine()->Screen().ShowFps = Act("ShowFPS1")->isChecked();
    FEmulator.Machine()->Screen().RenderPath = FScreen->RenderPath().toStdString();

    // Applies the current full-screen state to the new machine.
    FullScreenApply();
    if (!FEmulator.Config.WithCPM) {
        for (const char* name : {"DiskManagement1", "ShowDriveContents1", "SaveDiskNow1"})
            Act(name)->setEnabled(false);
    }
    // The drive information window shows the new machine's drives.
    if (FEmulator.Config.WithCPM && Act("ShowDriveContents1")->isChecked())
        ShowDriveContents();
    else if (FDriveInfo)
        FDriveInfo->hide();
    Act("Suspend1")->setChecked(false);
    ShowSuspended();
    FFramesShown = -1;
    FTick.start();
    UpdateEditItems();
    FScreen->setFocus();
}

void TMainWindow::Reset1Click()
{
    FEmulator.Loop.SuspendEmul();
    FTick.stop();
    Act("Start1")->setEnabled(true);
    Start1Click();
}

void TMainWindow::Suspend1Click()
{
    if (Act("Suspend1")->isChecked()) {
        FEmulator.Loop.SuspendEmul();
        FTick.stop();
    } else if (FEmulator.Machine()) {
        FEmulator.Loop.ResumeEmul();
        FTick.start();
    }
    ShowSuspended();
    UpdateEditItems();
}

void TMainWindow::ShowSuspended()
{
    const bool suspended = Act("Suspend1")->isChecked();
    setWindowTitle(suspended ? FCaption + tr(" - Suspended") : FCaption);
    if (suspended)
        WriteP2(tr("Emulation suspended: Pause resumes"));
    else if (QString::fromStdString(FEmulator.Status.Panel(1)).startsWith(tr("Emulation suspended")))
        WriteP2(QString());
}

void TMainWindow::Restart1Click()
{
    // This window closes first, so the new process, with the same program folder, finds the disks
    // taken out and written back and the settings saved, not a disk still in use.
    if (!close())
        return;
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--home"), QString::fromStdString(FHome.string())},
                            QString::fromStdString(FHome.string()));
}

void TMainWindow::FullScreen1Click()
{
    if (FEmulator.Machine())
        FullScreenApply();
}

void TMainWindow::FullScreenApply()
{
    const bool full = Act("FullScreen1")->isChecked();
    Act("DebugScreenOn1")->setEnabled(!full);
    Act("DebugScreenOn1")->setVisible(!full);
    FLedPanel->setVisible(!full);
    menuBar()->setVisible(!full);
    statusBar()->setVisible(!full);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setVisible(!full);
    if (full && !isFullScreen())
        showFullScreen();
    else if (!full && isFullScreen())
        showNormal();
}

void TMainWindow::thrEmulateTimer()
{
    FInTick = true;
    FEmulator.Loop.Tick();
    FEmulator.Comms.Service();
    FEmulator.States.AfterTick();
    FInTick = false;
    ShowTick();
    // Ahead of the clock the timer sleeps until the next slice is due.
    if (FTick.isActive())
        FTick.setInterval(FEmulator.Loop.MsUntilDue());
}

// While a text is imported the timer is off and the import runs the ticks.
void TMainWindow::ImportTick()
{
    FInTick = true;
    FEmulator.Loop.TickWhileStopped();
    FInTick = false;
    ShowTick();
}

void TMainWindow::ShowTick()
{
    if (FSincePanels.elapsed() >= 50)
        ShowPanels();
    ++FTicksThisSecond;
    if (FTickRate.elapsed() >= 1000) {
        FTickRate.restart();
        FTimerFrameRate = FTicksThisSecond;
        FTicksThisSecond = 0;
    }
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    TNBScreen& screen = machine->Screen();
    screen.TimerFrameRate = FTimerFrameRate;
    // The frame the OS wrote last, at most once per refresh of the monitor (50 to 60 Hz).
    const QScreen* monitor = this->screen();
    const double refresh = std::clamp(monitor ? monitor->refreshRate() : 60.0, 50.0, 60.0);
    if (FSinceFrame.elapsed() >= static_cast<qint64>(1000.0 / refresh)) {
        FSinceFrame.restart();
        screen.PaintDueFrame();
    }
    if (screen.FramesChanged != FFramesShown) {
        FFramesShown = screen.FramesChanged;
        FScreen->FrameDrawn();
    }
}

void TMainWindow::SetLed()
{
    if (!FEmulator.Machine())
        return;
    const std::string& text = FEmulator.Machine()->Screen().LedText;
    FLed->SetText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == this || Watched == FScreen) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (Event->type() == QEvent::KeyPress && RewindKey(*key)) {
            if (!key->isAutoRepeat())
                StartRewind();
            return true;
        }
        if (Event->type() == QEvent::KeyRelease && FRewindTimer.isActive() && !key->isAutoRepeat() &&
            (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift)) {
            StopRewind();
            return true;
        }
        if (Event->type() == QEvent::KeyPress) {
            KeyDown(key);
            return true;
        }
        if (Event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                KeyUp(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainWindow::KeyDown(QKeyEvent* Event)
{
    if (FTyping) {
        // While a text is typed the keys wait; Esc stops the typing.
        if (Event->key() == Qt::Key_Escape)
            FCancelTyping = true;
        return;
    }
    const int vk = WindowsVirtualKey(*Event);
    if (vk == VkCapsLock && !Event->isAutoRepeat())
        FHeldKeys.CapsLock = !FHeldKeys.CapsLock;
    if (const auto caps = CapsLockFromText(*Event))
        FHeldKeys.CapsLock = *caps;
    FHeldKeys.Press(vk);
    FEmulator.Keyboard.CapsLock = FHeldKeys.CapsLock;
    // A key the US layout does not know (AltGr+Q's @) may still type its character.
    if (FSettings.SymbolicKeyboard && CharKeyDown(*Event))
        return;
    if (vk == 0)
        return;
    FEmulator.Keyboard.PCKeyDown(FHeldKeys.Bits());
}

bool TMainWindow::CharKeyDown(const QKeyEvent& Event)
{
    const QString text = Event.text();
    if (text.size() != 1)
        return false;
    const char16_t c = text.at(0).unicode();
    // Control characters (Enter, Esc, Ctrl+letter) keep going by the key's place.
    if (c < 0x20 || c == 0x7F || c > 0xFF)
        return false;
    const Qt::KeyboardModifiers mods = Event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return false;
    return FEmulator.Keyboard.CharKeyDown(HostKeyOf(Event), static_cast<char>(c));
}

void TMainWindow::KeyUp(QKeyEvent* Event)
{
    const int vk = WindowsVirtualKey(*Event);
    FHeldKeys.Release(vk);
    FEmulator.Keyboard.CharKeyUp(HostKeyOf(*Event));
    TLoopValues& loop = FEmulator.Loop.Values();
    // F9 and F10 alone open the workbench and switch full screen; with Shift
    // they slow the machine down or speed it up by a tenth of the real speed.
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    switch (vk) {
    case VkF7:
        if (loop.FrameSkip >= 2)
            loop.FrameSkip -= 1;
        break;
    case VkF8:
        loop.FrameSkip += 1;
        break;
    case VkF9:
        if (shift)
            loop.MHz = std::max(MinSpeed, std::round(loop.MHz * 10 - 1) / 10);
        break;
    case VkF10:
        if (shift)
            loop.MHz = std::round(loop.MHz * 10 + 1) / 10;
        break;
    default:
        break;  // the keyboard does nothing on a release: the held set is what it reads
    }
}

}  // namespace nb

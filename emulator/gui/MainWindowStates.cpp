// The main window's machine states: Save State and Load State with their
// file dialog, the quick slots, the rewind while its key is held, and the
// ring's state every second.
#include "gui/MainWindow.h"

#include "gui/StateDialog.h"
#include "gui/NBScreenView.h"

#include <QKeyEvent>
#include <QMessageBox>

namespace nb {

namespace {
// One state back every so many milliseconds while the rewind key is held.
constexpr int RewindStepMs = 250;
}  // namespace

QString TMainWindow::StatesFolder() const
{
    return QString::fromStdString((FHome / "States").string());
}

void TMainWindow::SaveState1Click()
{
    if (!FEmulator.Machine())
        return;
    std::filesystem::create_directories(FHome / "States");
    TStateDialog dialog(this, true, StatesFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveStateTo(dialog.selectedFiles().constFirst());
}

void TMainWindow::LoadState1Click()
{
    TStateDialog dialog(this, false, StatesFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    LoadStateFrom(dialog.selectedFiles().constFirst());
}

// Slot 3 gives slot3.nbs inside the states folder. QuickSave and QuickLoad both take the path from
// here, so they agree on the file.
QString TMainWindow::SlotFile(int Slot) const
{
    return StatesFolder() + QStringLiteral("/slot%1.nbs").arg(Slot);
}

void TMainWindow::QuickSave(int Slot)
{
    if (!FEmulator.Machine())
        return;
    // Makes the folder on the first save; an existing folder is left as it is.
    std::filesystem::create_directories(FHome / "States");
    if (SaveStateTo(SlotFile(Slot)))
        WriteP1(tr("State saved in slot %1").arg(Slot));
}

void TMainWindow::QuickLoad(int Slot)
{
    // An empty slot is reported here, before LoadStateFrom, which would start the machine before
    // trying the file.
    if (!QFileInfo::exists(SlotFile(Slot))) {
        WriteP1(tr("Slot %1 holds no state").arg(Slot));
        return;
    }
    if (LoadStateFrom(SlotFile(Slot)))
        WriteP1(tr("State of slot %1 loaded").arg(Slot));
}

// Turns a TStateError into a message box and false, so QuickSave reports success only when the
// file was written. Other exceptions pass through to the caller.
bool TMainWindow::SaveStateTo(const QString& File)
{
    try {
        FEmulator.States.SaveFile(File.toStdString());
        return true;
    } catch (const TStateError& e) {
        QMessageBox::warning(this, tr("Save State"), QString::fromStdString(e.what()));
        return false;
    }
}

bool TMainWindow::LoadStateFrom(const QString& File)
{
    // Before the first start there is no machine and the menu items are not set up; Start1Click
    // does both and sets FStarted, so later loads skip it.
    if (!FStarted)
        Start1Click();
    try {
        FEmulator.States.LoadFile(File.toStdString());
    } catch (const TStateError& e) {
        QMessageBox::warning(this, tr("Load State"), QString::fromStdString(e.what()));
        return false;
    }
    // The loaded machine may be of another configuration: the menus follow it.
    UpdateConfigItems();
    ApplyScreenColours();
    FEmulator.Machine()->Screen().ShowFps = Act("ShowFPS1")->isChecked();
    FEmulator.Machine()->Screen().RenderPath = FScreen->RenderPath().toStdString();
    // A machine suspended from the menu stays suspended after the load; ShowTick below still
    // brings up its picture once.
    if (!Act("Suspend1")->isChecked())
        FTick.start();
    // No frame count equals -1, so ShowTick passes the loaded picture to the view even if its
    // count happens to match the one last shown.
    FFramesShown = -1;
    ShowTick();
    return true;
}

bool TMainWindow::RewindKey(const QKeyEvent& Event) const
{
    // Further modifiers such as Alt do not matter. The event filter asks this before KeyDown, so
    // the combination never reaches the emulated keyboard.
    return Event.key() == Qt::Key_Backspace && (Event.modifiers() & Qt::ControlModifier) &&
           (Event.modifiers() & Qt::ShiftModifier);
}

void TMainWindow::StartRewind()
{
    // A rewind already running is left alone, so its timer is not started afresh.
    if (!FEmulator.Machine() || FRewindTimer.isActive())
        return;
    FEmulator.Loop.SuspendEmul();
    FTick.stop();
    // The first step comes at once, so a short tap already goes back one state; the timer's first
    // step follows 250 ms later.
    RewindStep();
    FRewindTimer.start(RewindStepMs);
}

void TMainWindow::RewindStep()
{
    bool back = false;
    try {
        back = FEmulator.States.Rewind();
    } catch (const TStateError& e) {
        WriteP1(tr("Rewind: %1").arg(QString::fromStdString(e.what())));
        return;
    }
    if (back) {
        FFramesShown = -1;
        ShowTick();
        FScreen->FrameDrawn();
        // The ring gains a state every second, so its count serves as seconds: 11 states show as
        // 10 s left.
        WriteP1(tr("Rewinding: %1 s left").arg(FEmulator.States.Ring().Count() - 1));
    } else {
        WriteP1(tr("Rewind: no older state"));
    }
}

void TMainWindow::StopRewind()
{
    // Without a running rewind nothing is resumed, so a stray call cannot wake a suspended
    // machine.
    if (!FRewindTimer.isActive())
        return;
    FRewindTimer.stop();
    // StartRewind suspended the loop itself; it is resumed only if the user had not suspended the
    // machine from the menu.
    if (FEmulator.Machine() && !Act("Suspend1")->isChecked()) {
        FEmulator.Loop.ResumeEmul();
        FTick.start();
    }
}

}  // namespace nb

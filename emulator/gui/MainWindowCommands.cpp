// The main window's menu commands: each calls the core or opens a window.
#include "gui/MainWindow.h"

#include "foundation/HostFiles.h"
#include "disk/DiskController.h"
#include "gui/BinaryLoad.h"
#include "gui/DroppedFile.h"
#include "gui/GuiText.h"
#include "gui/RegisterDocks.h"
#include "gui/VfDisplay.h"
#include "gui/NBScreenView.h"
#include "gui/AboutDialog.h"
#include "gui/CapturePreviewWindow.h"
#include "gui/CharDesignerWindow.h"
#include "gui/DiskManagerDialog.h"
#include "gui/DriveInfoWindow.h"
#include "gui/WorkbenchWindow.h"
#include "gui/InstructionsDialog.h"
#include "gui/RomVersionDialog.h"
#include "gui/TapeManagerDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/PeripheralsDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace nb {

// Carries out the main window's commands against the emulator core, the settings and the other
// windows. A handler reads its check mark through Act, stores it in the configuration or the
// settings and, where the command concerns a running machine, asks for that machine at that
// moment, since Machine() can be null. Short dialogs live on the stack and run modally, while the
// instructions, drive, workbench and character windows are made on first use and kept in members.
// Errors thrown by disk, binary, memory and text operations are caught here and end as a message.
void TMainWindow::Exit1Click()
{
    close();
}

// Derives both items from the whole configuration, so it must be called again after a change of
// FStarted, Module or WithPibox. It touches just the enabling; flags and check marks are cleared
// by the handlers. With the PIBOX chosen, no module and nothing started, WithExp1 is greyed while
// WithCPM1 stays selectable.
void TMainWindow::UpdateConfigItems()
{
    // The configuration is read when emulation starts: it is fixed from then
    // on. A plug-in module or the PIBOX excludes the expansion module, and a
    // plug-in module excludes the disk controller.
    const TMachineConfig& c = FEmulator.Config;
    const bool module = c.Module != TPerif::pNone;
    Act("WithExp1")->setEnabled(!FStarted && !module && !c.WithPibox);
    Act("WithCPM1")->setEnabled(!FStarted && !module);
}

void TMainWindow::WithExp1Click()
{
    FEmulator.Config.WithExpansion = Act("WithExp1")->isChecked();
}

void TMainWindow::WithCPM1Click()
{
    FEmulator.Config.WithCPM = Act("WithCPM1")->isChecked();
}

void TMainWindow::WithPibox1Click()
{
    TMachineConfig& c = FEmulator.Config;
    c.WithPibox = Act("WithPibox1")->isChecked();
    if (c.WithPibox) {
        // The flag and the check mark are both cleared: setChecked does not emit the action's
        // triggered signal, so neither may be left to follow the other.
        c.WithExpansion = false;
        Act("WithExp1")->setChecked(false);
    } else {
        // Taking the PIBOX away does not bring the expansion back. The item becomes selectable
        // again below, but stays off until the user checks it.
        WriteP2(QString());
    }
    UpdateConfigItems();
}

void TMainWindow::PeripheralSetup1Click()
{
    TPeripheralsDialog window(FEmulator.Config, FHome, this);
    const bool ok = window.exec() == QDialog::Accepted;
    TMachineConfig& c = FEmulator.Config;
    // Set before the result is tested: clicking a checkable item flips its mark, so after Cancel
    // too the mark has to be put back to what the configuration says.
    Act("PeripheralSetup1")->setChecked(c.Module != TPerif::pNone);
    if (!ok)
        return;
    // A chosen module pushes out the expansion and the disk controller, flags and marks alike.
    // With no module the two flags keep their values, and the items are just enabled again by
    // UpdateConfigItems.
    if (c.Module != TPerif::pNone) {
        c.WithExpansion = false;
        c.WithCPM = false;
        Act("WithExp1")->setChecked(false);
        Act("WithCPM1")->setChecked(false);
        WriteP2(c.Module == TPerif::DataPack ? QStringLiteral("Type \"OPEN#0,10\" for Datapack MENU") : QString());
    }
    UpdateConfigItems();
}

// The colours are held twice, in the emulator and in the running machine's screen. Both pairs have
// to be written: the first exists without a machine, and the second would otherwise keep the old
// colours while the machine runs.
void TMainWindow::ApplyScreenColours()
{
    FEmulator.WhiteColor = ScreenColour(FEmulator.Options.Foreground);
    FEmulator.BlackColor = ScreenColour(FEmulator.Options.Background);
    if (TNBMachine* machine = FEmulator.Machine()) {
        machine->Screen().WhiteColor = FEmulator.WhiteColor;
        machine->Screen().BlackColor = FEmulator.BlackColor;
    }
}

void TMainWindow::ApplyOptions()
{
    ApplyScreenColours();
    // Typing a text uses it as key presses do, from the moment it is set.
    FEmulator.Keyboard.EnglishKeyboard = FEmulator.Options.EnglishKeyboard;
}

void TMainWindow::Options1Click()
{
    TOptionsDialog window(FEmulator.Options, FHome, this);
    // The dialog is handed FEmulator.Options and returns nothing but its result, so ApplyOptions
    // reads the values from there. After Cancel nothing is passed on to the screen or the
    // keyboard.
    if (window.exec() == QDialog::Accepted)
        ApplyOptions();
}

void TMainWindow::VFDisplayUp1Click()
{
    FSettings.VFDispUp = Act("VFDisplayUp1")->isChecked();
    ApplyVFDispPosition();
}

void TMainWindow::IntegerScale1Click()
{
    FSettings.IntegerScale = Act("IntegerScale1")->isChecked();
    FScreen->SetIntegerScale(FSettings.IntegerScale);
}

void TMainWindow::ShowInstructions1Click()
{
    FSettings.ShowInstructions = Act("ShowInstructions1")->isChecked();
    // Unchecking closes the window if there is one and never creates it for that purpose.
    if (!FSettings.ShowInstructions) {
        if (FInstructions)
            FInstructions->close();
        return;
    }
    // Made once and then shown again, so the signal is connected a single time. The handler below
    // sets the mark and the setting together, which keeps the menu and the saved choice equal when
    // the user decides in the window itself.
    if (!FInstructions) {
        FInstructions = new TInstructionsDialog(DocumentPath(QStringLiteral("QInst.html")), this);
        connect(FInstructions, &TInstructionsDialog::DoNotShowAgain, this, [this] {
            Act("ShowInstructions1")->setChecked(false);
            FSettings.ShowInstructions = false;
        });
    }
    FInstructions->show();
    FInstructions->raise();
}

void TMainWindow::TapeManagement1Click()
{
    TTapeManagerDialog window(FHome, this);
    // The machine is asked for after exec(), because a modal dialog runs an event loop in which
    // the emulation may have changed. An accepted dialog without a selection leaves the tape as it
    // is.
    if (window.exec() == QDialog::Accepted && !window.Selected().isEmpty() && FEmulator.Machine()) {
        FEmulator.Machine()->Tape().LoadTape(window.Selected().toStdString());
        // FollowTape comes after the change of tape, here as in TapeButtonClick, because it takes
        // its cue from the tape's new state.
        FEmulator.Machine()->Cop().FollowTape();
    }
}

void TMainWindow::TapeButtonClick(int Button)
{
    // A button that took the focus with the click would go on receiving the keys, and Space would
    // press it again. This is done before the tape is tested, so the focus is also given up when
    // there is nothing to wind.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || !machine->Tape().TapeLoaded()) {
        ShowMessage(this, tr("Load A Tape First"));
        return;
    }
    TTapeInfo& tape = machine->Tape();
    switch (Button) {
    case 0: tape.FirstFile(); break;
    case 1: tape.PrevFile(); break;
    case 2: tape.NextFile(); break;
    case 3: tape.Lastfile(); break;
    // Any number other than 0 to 3 ejects, so a new button needs its own case above this one.
    default: tape.Eject(); break;
    }
    // The tape has moved by now: the Cop is brought into line first, and the name shown is the one
    // at the new position.
    machine->Cop().FollowTape();
    WriteP1(QString::fromStdString(tape.GetNextFileName()));
}

void TMainWindow::SelectFile1Click()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    // The dialog starts in the folder the Cop reads from unless a folder was remembered under
    // "SelectFile".
    const QString file =
        AskOpenFile("SelectFile", tr("Set NewBrain Basic File"), QString::fromStdString(machine->Cop().Root().string()),
                    tr("Newbrain Basic Files (*.bas);;NewBrain Binary Files (*.bin)"));
    // As a drop: a file from elsewhere is copied into the tape folder first.
    if (!file.isEmpty())
        OpenFile(file);
}

TDiskDrives* TMainWindow::Drives()
{
    TNBMachine* machine = FEmulator.Machine();
    // Null stands for two cases, no machine and a machine without a disk controller. The drives
    // belong to the machine, so callers ask again after a dialog instead of holding on to the
    // pointer.
    return machine && machine->Disk() ? &machine->Disk()->Drives() : nullptr;
}

TDriveInfoWindow* TMainWindow::DriveInfo()
{
    return FDriveInfo;
}

void TMainWindow::DiskManagement1Click()
{
    TDiskDrives* drives = Drives();
    if (!drives)
        return;
    TDiskManagerDialog window(
        drives->DisksFolder(), [this] { return Drives(); }, this);
    window.Preselect(QString::fromStdString(drives->Dir1()), QString::fromStdString(drives->Dir2()));
    // Indexing the map creates the entry if it is missing, so the address is valid on first use
    // too, and a folder the dialog writes there lands directly in the settings.
    window.ImageFolder = &FSettings.LastFolders["DiskImage"];
    if (window.exec() != QDialog::Accepted)
        return;
    // The disks that leave are written back first, so A and B may change places.
    try {
        // The drives are looked up anew after the modal dialog. Both folders go in one call: set
        // one after the other, an exchange of A and B would pass through a state with the same
        // disk in both.
        if (TDiskDrives* now = Drives())
            now->SetDirs({window.SelectedA().toStdString(), window.SelectedB().toStdString()});
    } catch (const TDiskError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
    // Runs after a failure as well, so the window shows what the drives hold now and not what was
    // asked for.
    ShowDriveContents();
}

void TMainWindow::ShowDriveContents1Click()
{
    // The check mark is a setting of its own, kept in "Config.Ini".
    FSettings.ShowDriveContents = Act("ShowDriveContents1")->isChecked();
    ShowDriveContents();
}

void TMainWindow::ShowDriveContents()
{
    // The window is built on the first call even if its item is unchecked; the visibility is
    // decided below. Text it requests is typed into the machine, after which the main window and
    // its screen take the focus back so that the user can type on.
    if (!FDriveInfo) {
        FDriveInfo = new TDriveInfoWindow([this] { return Drives(); }, this);
        connect(FDriveInfo, &TDriveInfoWindow::TypeRequested, this, [this](const QString& Text) {
            TypeText(Text.toStdString());
            activateWindow();
            FScreen->setFocus();
        });
    }
    FDriveInfo->setVisible(Act("ShowDriveContents1")->isChecked());
    FDriveInfo->FillInfo(-1);
}

void TMainWindow::SaveNewCPMSystem1Click()
{
    TDiskDrives* drives = Drives();
    if (!drives)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Sys File Name"), tr("Prompt"), QLineEdit::Normal,
                                               QStringLiteral("System1.dsk"), &ok);
    // The flag tells Cancel from OK; the text alone could not, as it may be empty in either case.
    if (!ok)
        return;
    try {
        drives->SaveNewSystem(name.toStdString());
    } catch (const TDiskError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TMainWindow::SaveDiskNow1Click()
{
    TDiskDrives* drives = Drives();
    if (!drives)
        return;
    // "temp.dsk" in the program folder: a window's current folder is nobody's choice.
    const std::filesystem::path file = FHome / "temp.dsk";
    try {
        drives->WriteDisk(file);
        WriteP2(tr("Disk saved in %1").arg(QString::fromStdString(file.string())));
    } catch (const TDiskError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TMainWindow::EmptyDrives()
{
    TDiskDrives* drives = Drives();
    if (!drives)
        return;
    try {
        drives->SetDirs({"", ""});
    } catch (const TDiskError& e) {
        // The text says where the image of a disk that could not be written back is kept.
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

TWorkbenchWindow* TMainWindow::Workbench() const
{
    return FWorkbench;
}

void TMainWindow::AssemblyDisassembly1Click()
{
    // Needs FRegistersDock and FOsVariablesDock to exist, so CreateDebugWindows has to run before
    // this command can. The docks are handed over once, when the workbench is made.
    if (!FWorkbench) {
        FWorkbench = new TWorkbenchWindow(FEmulator, FBreakPoints, FHome, this);
        FWorkbench->DockWindow(*FRegistersDock, *this);
        FWorkbench->DockWindow(*FOsVariablesDock, *this);
    }
    // Having a parent, the workbench would be drawn inside the main window without this flag. Qt
    // hides a widget when its window flags are set, so show() must come after it.
    FWorkbench->setWindowFlag(Qt::Window);
    FWorkbench->show();
    FWorkbench->raise();
}

void TMainWindow::DesignCharset1Click()
{
    if (!FCharDesigner)
        FCharDesigner = new TCharDesignerWindow(
            FEmulator.CharSet, FDesignChar, [this]() -> TNBMemory* {
                TNBMachine* machine = FEmulator.Machine();
                return machine ? &machine->Memory() : nullptr;
            },
            this);
    FCharDesigner->show();
    FCharDesigner->raise();
}

void TMainWindow::ImportFromTextFile1Click()
{
    const QString name = AskOpenFile("Import", QString(), QString::fromStdString(FHome.string()), QString());
    if (name.isEmpty())
        return;
    ImportTextFile(name);
    // Recent Files opens a file by its kind: a text file types again.
    if (DroppedFileKind(name.toStdString()) == TDroppedKind::Text)
        AddRecent(QFileInfo(name).absoluteFilePath());
}

void TMainWindow::ImportTextFile(const QString& File)
{
    // TypeText processes events while it types, so this command can be reached in the middle of a
    // text. A second text is refused here instead of being mixed into the first.
    if (!FEmulator.Machine() || FTyping)
        return;
    // Read as bytes: the line ends, of whichever kind, become NEW LINE keys.
    std::string text;
    try {
        // The read is limited to MaxSettingsFileBytes. If it fails, the reason is shown and no key
        // is typed.
        text = ReadWholeText(File.toStdString(), MaxSettingsFileBytes);
    } catch (const std::runtime_error& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    TypeText(TNbKeyBoard::ImportedText(text));
}

void TMainWindow::LoadBinaryFile1Click()
{
    // Built by hand and not through AskOpenFile, because a default suffix is wanted: a typed
    // "game" becomes "game.LDR". The remembered folder therefore has to be read and stored here
    // explicitly.
    QFileDialog dialog(this, tr("Select NewBrain Binary File"),
                       DialogFolder("LoadBinary", QString::fromStdString(FHome.string())),
                       tr("NewBrain Binary Files (*.LDR *.ldr)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("LDR"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    RememberFolder("LoadBinary", file);
    LoadBinaryFile(file);
    AddRecent(QFileInfo(file).absoluteFilePath());
}

void TMainWindow::LoadBinaryFile(const QString& LdrFile)
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    try {
        // The nb:: is needed, since the method's own name hides the free function inside the
        // class. That function has two ways to report: a returned text, or a TLoadBinaryError.
        if (const auto message = nb::LoadBinaryFile(LdrFile.toStdString(), machine->Memory()))
            ShowMessage(this, QString::fromStdString(*message));
    } catch (const TLoadBinaryError& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TMainWindow::SetCpuMultiplier1Click()
{
    bool ok = false;
    // The current value is written in the user's locale, and SetCpuMultiplier reads it with the
    // same locale's decimal mark, so accepting the text unchanged works with a comma too.
    const QString text = QInputDialog::getText(this, tr("Input Cpu Multiplier "), tr("Value (Float) (Default 1, NB~0,7)"),
                                               QLineEdit::Normal, QLocale().toString(FEmulator.Loop.Values().MHz),
                                               &ok);
    if (ok)
        SetCpuMultiplier(text);
}

void TMainWindow::SetCpuMultiplier(const QString& Text)
{
    const QString point = QLocale().decimalPoint();
    // The parser takes a single character. A German locale gives a comma, so "0,7" is passed
    // together with ','; a locale whose decimal mark is longer than one character falls back to
    // the point.
    const char separator = point.size() == 1 ? point[0].toLatin1() : '.';
    FEmulator.Loop.Values().MHz = ParseCpuMultiplier(Text.toStdString(), separator);
}

void TMainWindow::SelectRomVersion1Click()
{
    TRomVersionDialog window(FHome, this);
    if (window.exec() == QDialog::Accepted) {
        FEmulator.Config.RomMajor = window.mjVersion();
        FEmulator.Config.RomMinor = window.mnVersion();
        RefreshRomPanel();
    }
}

void TMainWindow::SaveMemoryMap1Click()
{
    // A missing ROM image is reported; the running machine is not touched.
    try {
        // The text separates its lines with carriage returns, which are turned into line feeds for
        // the message box: "A\rB" is shown as two lines.
        ShowMessage(this, QString::fromStdString(FEmulator.SaveMemoryMap()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TMainWindow::CaptureRawScreen1Click()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    // The frame the OS wrote last, even when the monitor's refresh has not come yet.
    if (machine->Screen().PaintDueFrame())
        FScreen->FrameDrawn();
    std::string message;
    try {
        message = machine->Screen().CaptureToDisk();
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    // Reached only after a successful capture. The preview is not modal and is shown first, so it
    // is visible behind the message; the main window, as its parent, owns it.
    auto* preview = new TCapturePreviewWindow(FScreen->Frame(), this);
    preview->show();
    QMessageBox::information(this, tr("Message"), QString::fromStdString(message));
}

void TMainWindow::SaveMemoryToDisk1Click()
{
    try {
        FEmulator.SaveMemoryToDisk();
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TMainWindow::Tapescribe1Click()
{
    RunTool("tapescribe");
}

void TMainWindow::CheckRoms1Click()
{
    RunTool("chipaudit");
}

void TMainWindow::KeyboardMapping1Click()
{
    RunTool("padwright");
}

void TMainWindow::RunTool(const char* Name)
{
#ifdef Q_OS_WIN
    const QString file = QString::fromLatin1(Name) + QStringLiteral(".exe");
#else
    const QString file = QString::fromLatin1(Name);
#endif
    // The tools folder of the program folder, else beside the emulator, where
    // an installation puts every program. Either way the tool starts in the
    // program folder's tools folder: the files it works on are in the folder
    // above (an installation's own folders are not the user's).
    const std::filesystem::path tools = ResolveInFolder(FHome, "tools").value_or(FHome / "tools");
    std::error_code ec;
    // The folder also serves as the tool's working folder, so it is made if missing. The
    // error_code form does not throw, and a failure here does not stop the search.
    std::filesystem::create_directories(tools, ec);
    // The order is the precedence: a copy in the tools folder wins over the one beside the
    // emulator.
    const QStringList candidates{QString::fromStdString(tools.string()) + QLatin1Char('/') + file,
                                 QCoreApplication::applicationDirPath() + QLatin1Char('/') + file};
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        // A folder of the same name, or a file without execute permission, is passed over and the
        // next place is tried. A started tool is detached, so it keeps running after the emulator
        // is closed.
        if (info.isFile() && info.isExecutable()) {
            QProcess::startDetached(path, {}, QString::fromStdString(tools.string()));
            return;
        }
    }
    QMessageBox::warning(this, QCoreApplication::applicationName(), tr("Place %1 in the tools subdir.").arg(file));
}

void TMainWindow::ShowFPS1Click()
{
    // Goes to the running machine's screen; without one, the check mark alone holds the choice.
    if (TNBMachine* machine = FEmulator.Machine())
        machine->Screen().ShowFps = Act("ShowFPS1")->isChecked();
}

QString TMainWindow::DocumentPath(const QString& Name) const
{
    // The program folder first (a user's own copy), then beside the emulator.
    const QString home = QString::fromStdString((FHome / Name.toStdString()).string());
    if (QFileInfo::exists(home))
        return home;
    // The second place is returned untested, so a caller must be ready for a path that does not
    // exist, as Help1Click is.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + Name;
}

void TMainWindow::Help1Click()
{
    const QString manual = DocumentPath(QStringLiteral("manual.html"));
    // The path is tested first, so the desktop is not asked to open a missing file. A missing
    // manual and a failed opening give the same message, with the path that was tried.
    if (!QFileInfo::exists(manual) || !QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        ShowMessage(this, tr("Cannot open the user manual %1").arg(manual));
}

void TMainWindow::About1Click()
{
    TAboutDialog window(FLed->Text(), DocumentPath(QStringLiteral("manual.html")), this);
    window.exec();
}

}  // namespace nb

// TMainWindow: the emulator's main window. It owns the emulator (machine,
// keyboard, loop) and the settings the menus mirror, shows the emulated
// screen and the VF display, and turns menu commands into calls on the core.
// It holds no machine logic of its own.
//
// Layout, top to bottom: tool bar, the VF display strip (or below the screen
// when "VF Display Up" is off), the screen, the status bar with its four
// panels and the five tape buttons.
#pragma once

#include "machine/Emulator.h"
#include "foundation/HostClock.h"
#include "gui/HeldKeys.h"
#include "gui/WindowSettings.h"
#include "hostports/OptionsSettings.h"
#include "hostports/QtHostPorts.h"
#include "InstrList.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <filesystem>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace nb {

class TDiskDrives;
class TVfDisplay;
class TNBScreenView;
class TStatusPanel;
class TRegistersDock;
class TCharDesignerWindow;
class TDriveInfoWindow;
class TInstructionsDialog;
class TDebuggerWindow;
class TOsVariablesDock;
class TDisassemblerWindow;
class TWorkbenchWindow;

class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Home: the program folder (ROMs, tapes, "Config.Ini").
    explicit TMainWindow(std::filesystem::path Home, QWidget* Parent = nullptr);
    ~TMainWindow() override;

    const std::filesystem::path& Root() const { return FHome; }
    TEmulator& Emulator() { return FEmulator; }
    const TWindowSettings& Settings() const { return FSettings; }
    TOptionsSettings& Options() { return FEmulator.Options; }
    bool Suspended() const { return FEmulator.Loop.Suspended(); }
    bool Started() const { return FStarted; }

    // Status panel 0 (the next cassette file) and 1 (messages).
    void WriteP1(const QString& Text);
    void WriteP2(const QString& Text);
    QString PanelText(int Panel) const;
    // The VF display control's text := the screen's LED text.
    void SetLed();
    TVfDisplay& LedDisp() { return *FLed; }

    // Reads "Config.Ini" as the first activation does (normally called by it).
    void ReadSettings();
    // Writes "Config.Ini" as closing does; false when it cannot be written.
    bool WriteSettings(QString& Error) const;

    // The commands (menu, tool bar, keys).
    void Start1Click();
    void Reset1Click();
    void Suspend1Click();
    void FullScreen1Click();
    void Restart1Click();
    void TapeButtonClick(int Button);
    void DebugScreenOn1Click();
    void LoadSymbols(const QString& File);
    TDebuggerWindow& Debugger() { return *FDebug; }
    TRegistersDock& RegistersDock() { return *FRegistersDock; }
    TOsVariablesDock& OsVariablesDock() { return *FOsVariablesDock; }
    TDisassemblerWindow& Disassembler();
    void SetCpuMultiplier(const QString& Text);
    void LoadBinaryFile(const QString& LdrFile);
    // Types the text file into the machine ("Import From TextFile" after its dialog).
    void ImportTextFile(const QString& File);
    // Types Text (CR for NEW LINE) on the NewBrain keyboard, running the ticks
    // meanwhile; Esc or "Cancel Paste" stops it, and panel 1 names the
    // characters no key types. False when typing stopped early.
    bool TypeText(const std::string& Text);
    // The running machine's disk drives; null without a disk controller.
    TDiskDrives* Drives();
    // The drive information window, once "Show Drive Contents" made it.
    TDriveInfoWindow* DriveInfo();
    void AssemblyDisassembly1Click();
    // The workbench while it is open.
    TWorkbenchWindow* Workbench() const;
    // The breakpoint marks set in the workbench.
    TBreakPointList& BreakPoints() { return FBreakPoints; }

    // Edit menu: the clipboard's text typed into the machine, cancelled by Esc
    // or "Cancel Paste"; the screen's text rows or frame to the clipboard.
    void Paste1Click();
    void CancelPaste1Click();
    void CopyScreenText1Click();
    void CopyScreenImage1Click();
    bool Typing() const { return FTyping; }
    // A file dropped on the window or picked from File > Recent files.
    void OpenFile(const QString& File);

    // Machine states (MainWindowStates.cpp). A failure shows its reason and returns false.
    bool SaveStateTo(const QString& File);
    bool LoadStateFrom(const QString& File);
    void QuickSave(int Slot);
    void QuickLoad(int Slot);
    QString SlotFile(int Slot) const;
    // The rewind key (Ctrl+Shift+Backspace): one ring state back at once and
    // every RewindStepMs while it is held; the machine waits meanwhile.
    void StartRewind();
    void StopRewind();
    // File > "Open Recording...": a WAV recording of a cassette, decoded into
    // the cassette file the next LOAD reads.
    void OpenRecording1Click();
    // File > "Open...": any file a drop takes, handled as the drop.
    void Open1Click();
    // File > "Save Screenshot...": the screen's frame as a PNG file; false,
    // with the reason in a message, when it could not be written.
    void SaveScreenshot1Click();
    bool SaveScreenshot(const QString& File);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QAction* Act(const char* Name) const;
    QAction* AddAction(QMenu* Menu, const char* Name, const QString& Caption,
                       void (TMainWindow::*Handler)(), const QKeySequence& Shortcut = {});
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ApplyVFDispPosition();
    void FullScreenApply();
    void UpdateConfigItems();
    void ApplyScreenColours();
    void ApplyOptions();  // the options window's values that the core reads
    void RefreshRomPanel();
    void ShowPanels();
    void FirstActivation();
    void SaveState1Click();
    void LoadState1Click();
    QString StatesFolder() const;
    bool RewindKey(const QKeyEvent& Event) const;
    void RewindStep();
    void KeyDown(QKeyEvent* Event);
    void KeyUp(QKeyEvent* Event);
    // Symbolic mode: the key's character typed by the NewBrain key for it;
    // false when the key has no character the maps type.
    bool CharKeyDown(const QKeyEvent& Event);
    void UpdateEditItems();
    // Decodes a recording into the next file LOAD reads and shows its blocks;
    // true when the file is in place.
    bool LoadRecordingFile(const std::filesystem::path& Wav);
    // Offers to turn a dropped disk image into a disk folder; true when it did.
    bool ExtractDiskImage(const std::filesystem::path& Image);
    void AddRecent(const QString& File);
    void FillRecentMenu();
    // An open dialog that starts where the dialog named Dialog was last left
    // (else in Start) and remembers the folder of the file chosen.
    QString AskOpenFile(const char* Dialog, const QString& Title, const QString& Start, const QString& Filter);
    QString DialogFolder(const char* Dialog, const QString& Start) const;
    void RememberFolder(const char* Dialog, const QString& File);
    // The stored size and position, kept on the screen; and back into the settings.
    void RestoreGeometry();
    void KeepGeometry();
    // The suspended state in the title and status panel 1.
    void ShowSuspended();
    void thrEmulateTimer();
    void ImportTick();
    void ShowTick();  // panels, frame rate and screen after a tick
    QString DocumentPath(const QString& Name) const;

    // Command handlers without a place elsewhere.
    void Exit1Click();
    void WithExp1Click();
    void WithCPM1Click();
    void PeripheralSetup1Click();
    void WithPibox1Click();
    void Options1Click();
    void VFDisplayUp1Click();
    void ShowInstructions1Click();
    void TapeManagement1Click();
    void SelectFile1Click();
    void DiskManagement1Click();
    void ShowDriveContents1Click();
    void ShowDriveContents();
    void SaveNewCPMSystem1Click();
    void SaveDiskNow1Click();
    void EmptyDrives();
    void ImportFromTextFile1Click();
    void LoadBinaryFile1Click();
    void SetCpuMultiplier1Click();
    void SelectRomVersion1Click();
    void DesignCharset1Click();
    void SaveMemoryMap1Click();
    void CaptureRawScreen1Click();
    void SaveMemoryToDisk1Click();
    void Tapescribe1Click();
    void CheckRoms1Click();
    void KeyboardMapping1Click();
    void SymbolicKeyboard1Click();
    void RunTool(const char* Name);
    void ShowFPS1Click();
    void IntegerScale1Click();
    void Help1Click();
    // The Debug menu's windows (MainWindowDebug.cpp).
    void CreateDebugWindows();
    // A register window docked, closed or floated: the main window gives back
    // the height the docks took once none is docked.
    void DocksChanged();
    void CPUWindow1Click();
    void OSWindow1Click();
    void Disassembler1Click();
    void LoadSymbols1Click();
    void About1Click();

    std::filesystem::path FHome;
    TSystemClock FClock;
    // Qt's event loop runs the lines between ticks: no pumping.
    TQtHostPorts FHostPorts{false};
    TEmulator FEmulator;
    TWindowSettings FSettings;
    THeldKeys FHeldKeys;
    QTimer FTick;
    QTimer FRewindTimer;
    QString FCaption;
    int FFramesShown = -1;    // the screen's frame count at the last repaint
    QElapsedTimer FTickRate;  // the tick rate the speed overlay shows
    int FTicksThisSecond = 0;
    int FTimerFrameRate = 0;
    bool FStarted = false;  // the first start has happened (the caption got its suffix)
    bool FShown = false;
    bool FActivated = false;

    QVBoxLayout* FCentre = nullptr;
    QWidget* FLedPanel = nullptr;
    TVfDisplay* FLed = nullptr;
    TNBScreenView* FScreen = nullptr;
    std::array<TStatusPanel*, 4> FPanels{};
    std::array<bool, 4> FPanelsDirty{};
    bool FInTick = false;
    QElapsedTimer FSincePanels;
    QElapsedTimer FSinceFrame;  // since the screen was last painted
    QPointer<TInstructionsDialog> FInstructions;
    QPointer<TDriveInfoWindow> FDriveInfo;
    QPointer<TCharDesignerWindow> FCharDesigner;
    QPointer<TWorkbenchWindow> FWorkbench;
    TBreakPointList FBreakPoints;
    int FDesignChar = 0;   // the designer's character, kept across its openings
    bool FTyping = false;  // a paste or text import is being typed
    bool FCancelTyping = false;
    QMenu* FRecentMenu = nullptr;
    TDebuggerWindow* FDebug = nullptr;
    TRegistersDock* FRegistersDock = nullptr;
    TOsVariablesDock* FOsVariablesDock = nullptr;
    TDisassemblerWindow* FDisasm = nullptr;  // made on first use
    int FHeightWithoutDocks = 0;             // the height before a register window docked; 0 while none is
};

}  // namespace nb

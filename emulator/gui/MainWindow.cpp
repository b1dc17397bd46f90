// The main window's construction: menus, tool bar, status bar, layout, the
// settings it keeps in "Config.Ini", and its events.
#include "gui/MainWindow.h"

#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"
#include "gui/GuiText.h"
#include "gui/StatusPanel.h"
#include "gui/VfDisplay.h"
#include "gui/NBScreenView.h"
#include "gui/DriveInfoWindow.h"
#include "gui/InstructionsDialog.h"
#include "gui/DebuggerWindow.h"
#include "gui/DisassemblerWindow.h"
#include "gui/WorkbenchWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace nb {

namespace {

constexpr const char* InitialCaption = "OZMIRA Pro By Quendel";
constexpr const char* InitialLedText = "VERSION 2.64 B13";

struct TTapeButton {
    const char* Caption;
    const char* Hint;
};
constexpr TTapeButton TapeButtons[] = {
    {"<<", "First file on tape"},
    {"<", "Previous file on tape"},
    {">", "Next file on tape"},
    {">>", "Last file on tape"},
    {"^", "Eject tape"},
};
// Five buttons 21 pixels apart and a gap: where panel 0's text may begin.
constexpr int TapeButtonsWidth = 5 * 21 + 4;
constexpr int TapeButtonHeight = 18;
constexpr int PanelMargin = 4;

}  // namespace

// The order of the steps matters. CreateMenus makes the actions that CreateToolBar looks up by
// name, and CreateStatusBar makes the labels that ShowPanels writes to. The status callbacks are
// set before the key maps and peripherals are loaded, so that problems found there can reach the
// panels.
TMainWindow::TMainWindow(std::filesystem::path Home, QWidget* Parent)
    : QMainWindow(Parent), FHome(std::move(Home)), FEmulator(FClock), FCaption(QString::fromLatin1(InitialCaption))
{
    setObjectName(QStringLiteral("fNewBrain"));
    setWindowTitle(FCaption);
    FEmulator.Config.Home = FHome;
    // The window paints at the monitor's rate (ShowTick), not at every frame the OS writes.
    FEmulator.PaintOnVideoWrites = false;
    // The assembler's folder, and "Progs", where the save dialog starts, are
    // made at start when missing (found without regard to case).
    for (const char* folder : {"ASM", "Progs"}) {
        std::error_code ec;
        // A folder that cannot be created is no reason to stop: the error goes into ec and the
        // start goes on.
        std::filesystem::create_directories(ResolveInFolder(FHome, folder).value(), ec);
    }

    FLedPanel = new QWidget(this);
    FLedPanel->setObjectName(QStringLiteral("LedPanel"));
    // A plain child widget does not paint its own background by default; without this the black
    // palette would not show around the display.
    FLedPanel->setAutoFillBackground(true);
    FLedPanel->setPalette(QPalette(Qt::black));
    FLed = new TVfDisplay(FLedPanel);
    FLed->setObjectName(QStringLiteral("LedDisp"));
    FLed->SetLedWidth(20);
    FLed->SetGap(3);
    FLed->SetThick(2);
    FLed->SetColour(QColor(0x40, 0xFF, 0x40));
    FLed->SetDimColor(QColor(0x00, 0x40, 0x00));
    FLed->SetBackColor(Qt::black);
    FLed->SetLen(16);
    FLed->setFixedHeight(25);
    FLed->SetText(QString::fromLatin1(InitialLedText));
    auto* ledRow = new QHBoxLayout(FLedPanel);
    ledRow->setContentsMargins(0, 4, 0, 4);
    ledRow->addStretch();
    ledRow->addWidget(FLed);
    ledRow->addStretch();

    FScreen = new TNBScreenView(this);
    FScreen->setObjectName(QStringLiteral("newscr"));
    // The screen's events pass through this window's eventFilter before the screen sees them; the
    // same filter is put on the window itself further down.
    FScreen->installEventFilter(this);
    FScreen->SetFrame(FEmulator.Surface.Pixels.data(), TFrameBuffer::Width, TFrameBuffer::Height);

    auto* centre = new QWidget(this);
    FCentre = new QVBoxLayout(centre);
    FCentre->setContentsMargins(0, 0, 0, 0);
    FCentre->setSpacing(0);
    FCentre->addWidget(FLedPanel);
    // The stretch factor gives spare height to the screen, while the display above it keeps its
    // fixed height.
    FCentre->addWidget(FScreen, 1);
    setCentralWidget(centre);

    CreateMenus();
    setAcceptDrops(true);
    CreateToolBar();
    CreateStatusBar();
    CreateDebugWindows();
    installEventFilter(this);

    FTickRate.start();
    FSincePanels.start();
    FSinceFrame.start();
    FTick.setTimerType(Qt::PreciseTimer);
    // Sets the interval to one millisecond without starting the timer.
    FTick.setInterval(1);
    connect(&FTick, &QTimer::timeout, this, &TMainWindow::thrEmulateTimer);
    connect(&FRewindTimer, &QTimer::timeout, this, &TMainWindow::RewindStep);

    // Inside a tick the cassette may write a panel on every byte: the labels
    // then follow at most every 50 ms.
    FEmulator.Status.OnPanel = [this](int Panel, const std::string&) {
        // Just a flag is set here. ShowPanels fetches the text when it runs, so many writes to a
        // panel within one tick cost a single label update.
        FPanelsDirty[static_cast<size_t>(Panel)] = true;
        if (!FInTick)
            ShowPanels();
    };
    FEmulator.Status.OnMessage = [this](const std::string& Text) { ShowMessage(this, QString::fromStdString(Text)); };
    FEmulator.Loop.OnMessage = FEmulator.Status.OnMessage;
    // Only a text the OS sends changes the VF display: a new machine's empty
    // text does not, so the last one stays across a reset.
    FEmulator.Status.OnLeds = [this](const std::string&) { SetLed(); };

    // The options and the module tables are read when their windows are made,
    // at program start.
    FEmulator.Options.Load(ReadConfigIni(FHome));
    FEmulator.Comms.SetHost(&FHostPorts);
    ApplyOptions();
    // The problems share panel 1, so each replaces the one before and the last stays to be read.
    for (const std::string& problem : FEmulator.Keyboard.LoadKeyMaps(FHome))
        WriteP2(QString::fromStdString(problem));
    try {
        // When the name cannot be resolved, the plain path is tried instead. A load that throws
        // leaves its message in panel 1 and the window still opens.
        FEmulator.Config.Perif.LoadFile(ResolveInFolder(FHome, "Peripherals.ini").value_or(FHome / "Peripherals.ini"));
    } catch (const std::exception& e) {
        WriteP2(QString::fromStdString(e.what()));
    }

    for (const char* name : {"SelectFile1", "TapeManagement1", "DiskManagement1", "Reset1", "ShowDriveContents1",
                             "SaveNewCPMSystem1", "LoadBinaryFile1", "ImportFromTextFile1", "Restart1",
                             "AssemblyDisassembly1"})
        Act(name)->setEnabled(false);
    UpdateEditItems();
    FEmulator.Loop.Values().MHz = 1.0;
    resize(sizeHint());
}

TMainWindow::~TMainWindow()
{
    // The machine may still report while it is freed (the cassette file
    // closing); the window is half gone by then.
    FEmulator.Status.OnPanel = nullptr;
    FEmulator.Status.OnMessage = nullptr;
    FEmulator.Status.OnLeds = nullptr;
    FEmulator.Loop.OnMessage = nullptr;
    FEmulator.Loop.OnPaintDebug = nullptr;
    // The workbench gives the CPU and OS windows back while this window is still whole.
    delete FWorkbench;
}

// Finds an action by the object name AddAction gave it. The search covers the window's direct
// children, and an unknown name gives null; the callers here use the result directly, so a name
// must match one made in CreateMenus exactly.
QAction* TMainWindow::Act(const char* Name) const
{
    return findChild<QAction*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
}

QAction* TMainWindow::AddAction(QMenu* Menu, const char* Name, const QString& Caption, void (TMainWindow::*Handler)(),
                                const QKeySequence& Shortcut)
{
    // The window is the parent, not the menu, because Act searches the window's direct children.
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(Shortcut);
    // A null Handler leaves the action unconnected for the caller to connect, as the quick slots
    // do with lambdas that carry their slot number.
    if (Handler)
        connect(action, &QAction::triggered, this, Handler);
    Menu->addAction(action);
    // The window holds every action too, so shortcuts work in full screen
    // when the menu bar is hidden.
    addAction(action);
    return action;
}

// Makes the window's actions and sorts them into menus. The object names are more than labels: Act
// finds the actions by them, so renaming one here means changing its other uses, such as the tool
// bar, ReadSettings and the list disabled in the constructor.
void TMainWindow::CreateMenus()
{
    // Turns an action just made into a check item. setChecked does not emit triggered, to which
    // AddAction has connected the handler, so no handler runs while the menus are being built.
    auto checkable = [](QAction* Action, bool Checked = false) {
        Action->setCheckable(true);
        Action->setChecked(Checked);
        return Action;
    };
    // Plain Ctrl with a letter is the NewBrain's (CP/M's ^Q, ^O): the window's
    // own keys take Ctrl+Shift, as Paste and Copy do.
    QMenu* m = menuBar()->addMenu(tr("File"));
    AddAction(m, "Open1", tr("Open..."), &TMainWindow::Open1Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O))
        ->setToolTip(tr("A cassette file, recording, .LDR, text, disk image or symbols file, as when dropped"));
    AddAction(m, "OpenRecording1", tr("Open Recording..."), &TMainWindow::OpenRecording1Click)
        ->setToolTip(tr("Decodes a cassette recording (WAV) into the file the next LOAD reads"));
    // Empty for now; ReadSettings has it filled once the kept settings are loaded.
    FRecentMenu = m->addMenu(tr("Recent Files"));
    FRecentMenu->setObjectName(QStringLiteral("RecentFiles1"));
    m->addSeparator();
    AddAction(m, "SaveScreenshot1", tr("Save Screenshot..."), &TMainWindow::SaveScreenshot1Click)
        ->setToolTip(tr("Saves the screen as a PNG picture"));
    m->addSeparator();
    // Shares its handler with Exit1 in the Emulation menu; the shortcut is on this one.
    AddAction(m, "Quit1", tr("Quit"), &TMainWindow::Exit1Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));

    m = menuBar()->addMenu(tr("Emulation"));
    AddAction(m, "Start1", tr("Start Emulation"), &TMainWindow::Start1Click, Qt::Key_F5)->setToolTip(tr("Start Emulation"));
    AddAction(m, "Reset1", tr("Reset"), &TMainWindow::Reset1Click)->setToolTip(tr("Reset Newbrain"));
    checkable(AddAction(m, "Suspend1", tr("Suspend Emulation"), &TMainWindow::Suspend1Click, Qt::Key_Pause));
    checkable(AddAction(m, "FullScreen1", tr("Full Screen"), &TMainWindow::FullScreen1Click, Qt::Key_F10));
    AddAction(m, "Restart1", tr("Restart"), &TMainWindow::Restart1Click, Qt::Key_F12);
    m->addSeparator();
    AddAction(m, "SaveState1", tr("Save State..."), &TMainWindow::SaveState1Click)
        ->setToolTip(tr("Saves the whole machine in a state file (.nbs)"));
    AddAction(m, "LoadState1", tr("Load State..."), &TMainWindow::LoadState1Click)
        ->setToolTip(tr("Returns to a machine saved in a state file; hold Ctrl+Shift+Backspace to rewind"));
    QMenu* quick = m->addMenu(tr("Quick Slots"));
    quick->setObjectName(QStringLiteral("QuickSlots1"));
    for (int slot = 1; slot <= 4; ++slot) {
        // Slot 3 gives Key_F1 + 2, which is F3: Ctrl+Shift+F3 saves the slot and Ctrl+F3 loads it.
        const auto key = static_cast<Qt::Key>(Qt::Key_F1 + slot - 1);
        // The name lives in a temporary byte array that lasts to the end of this statement, long
        // enough for AddAction to make its own string from it. The lambda copies slot, since the
        // loop variable changes and is gone by the time the action is triggered.
        connect(AddAction(quick, QStringLiteral("QuickSave%1").arg(slot).toLatin1().constData(),
                          tr("Save to Slot %1").arg(slot), nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | key)),
                &QAction::triggered, this, [this, slot] { QuickSave(slot); });
        connect(AddAction(quick, QStringLiteral("QuickLoad%1").arg(slot).toLatin1().constData(),
                          tr("Load Slot %1").arg(slot), nullptr, QKeySequence(Qt::CTRL | key)),
                &QAction::triggered, this, [this, slot] { QuickLoad(slot); });
    }
    m->addSeparator();
    AddAction(m, "Exit1", tr("Exit"), &TMainWindow::Exit1Click);

    m = menuBar()->addMenu(tr("Edit"));
    AddAction(m, "Paste1", tr("Paste"), &TMainWindow::Paste1Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V))
        ->setToolTip(tr("Types the clipboard's text into the machine"));
    AddAction(m, "CancelPaste1", tr("Cancel Paste"), &TMainWindow::CancelPaste1Click);
    AddAction(m, "CopyScreenText1", tr("Copy Screen Text"), &TMainWindow::CopyScreenText1Click,
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    AddAction(m, "CopyScreenImage1", tr("Copy Screen Image"), &TMainWindow::CopyScreenImage1Click);

    m = menuBar()->addMenu(tr("NB Setup"));
    checkable(AddAction(m, "WithExp1", tr("With Expansion Interface Module"), &TMainWindow::WithExp1Click));
    checkable(AddAction(m, "WithCPM1", tr("With Disk Controller (2 Drives - CP/M)"), &TMainWindow::WithCPM1Click));
    checkable(AddAction(m, "PeripheralSetup1", tr("Peripheral Setup"), &TMainWindow::PeripheralSetup1Click));
    checkable(AddAction(m, "WithPibox1", tr("With PIBOX (not working !!!)"), &TMainWindow::WithPibox1Click));

    m = menuBar()->addMenu(tr("Options"));
    AddAction(m, "Options1", tr("Options"), &TMainWindow::Options1Click)->setToolTip(tr("General Options"));
    // The check marks given in this menu hold until ReadSettings replaces them with the kept
    // values.
    checkable(AddAction(m, "VFDisplayUp1", tr("VF Display Up"), &TMainWindow::VFDisplayUp1Click), true);
    checkable(AddAction(m, "ShowInstructions1", tr("Show Instructions"), &TMainWindow::ShowInstructions1Click), true);
    checkable(AddAction(m, "IntegerScale1", tr("Crisp Integer Scaling"), &TMainWindow::IntegerScale1Click))
        ->setToolTip(tr("Shows the screen at a whole multiple of its size, pixels kept sharp"));
    checkable(AddAction(m, "SymbolicKeyboard1", tr("Type By Character (Any Layout)"), &TMainWindow::SymbolicKeyboard1Click), true)
        ->setToolTip(tr("A key types the character it shows on this computer's layout; "
                        "off: keys go by their place, through the key maps"));

    m = menuBar()->addMenu(tr("Tape"));
    AddAction(m, "TapeManagement1", tr("Tape Management"), &TMainWindow::TapeManagement1Click)
        ->setToolTip(tr("Create & Manage Tapes"));
    AddAction(m, "SelectFile1", tr("Select File For Loading..."), &TMainWindow::SelectFile1Click)
        ->setToolTip(tr("Selects the next file to be loaded from the tape at the next LOAD command"));

    m = menuBar()->addMenu(tr("Disk"));
    AddAction(m, "DiskManagement1", tr("Disk Management"), &TMainWindow::DiskManagement1Click)
        ->setToolTip(tr("Select Disk A and B contents"));
    checkable(AddAction(m, "ShowDriveContents1", tr("Show Drive Contents"), &TMainWindow::ShowDriveContents1Click));
    AddAction(m, "SaveNewCPMSystem1", tr("Save New CPM System"), &TMainWindow::SaveNewCPMSystem1Click);
    AddAction(m, "SaveDiskNow1", tr("Save Disk NOW"), &TMainWindow::SaveDiskNow1Click)
        ->setToolTip(tr("Saves CPM disk as it is now"));

    m = menuBar()->addMenu(tr("Tools"));
    AddAction(m, "ImportFromTextFile1", tr("Import From TextFile"), &TMainWindow::ImportFromTextFile1Click);
    AddAction(m, "LoadBinaryFile1", tr("Load Binary File In Memory"), &TMainWindow::LoadBinaryFile1Click);
    AddAction(m, "SetCpuMultiplier1", tr("Set Cpu Multiplier"), &TMainWindow::SetCpuMultiplier1Click)
        ->setToolTip(tr("Selects the CPU speed"));
    AddAction(m, "SelectRomVersion1", tr("Select Rom Version"), &TMainWindow::SelectRomVersion1Click)
        ->setToolTip(tr("Select a NB Rom Version"));
    AddAction(m, "DesignCharset1", tr("Design Charset"), &TMainWindow::DesignCharset1Click)
        ->setToolTip(tr("Design a new charset to fit your needs"));
    AddAction(m, "SaveMemoryMap1", tr("Save Memory Map"), &TMainWindow::SaveMemoryMap1Click)
        ->setToolTip(tr("Saves the memory chips and eproms in text file so you can change it"));
    AddAction(m, "CaptureRawScreen1", tr("Capture Raw Screen"), &TMainWindow::CaptureRawScreen1Click);
    AddAction(m, "SaveMemoryToDisk1", tr("Save Memory to Disk"), &TMainWindow::SaveMemoryToDisk1Click);

    m = menuBar()->addMenu(tr("External Tools"));
    AddAction(m, "Tapescribe1", tr("Tapescribe"), &TMainWindow::Tapescribe1Click);
    AddAction(m, "CheckRoms1", tr("Check Roms"), &TMainWindow::CheckRoms1Click);
    AddAction(m, "KeyboardMapping1", tr("Keyboard Mapping"), &TMainWindow::KeyboardMapping1Click);

    m = menuBar()->addMenu(tr("Debug"));
    // Starts checked because showEvent triggers it once, which flips the mark to off and runs the
    // handler.
    checkable(AddAction(m, "DebugScreenOn1", tr("Debug Screen On"), &TMainWindow::DebugScreenOn1Click), true);
    checkable(AddAction(m, "CPUWindow1", tr("CPU Window"), &TMainWindow::CPUWindow1Click));
    checkable(AddAction(m, "OSWindow1", tr("OS Window"), &TMainWindow::OSWindow1Click));
    AddAction(m, "Disassembler1", tr("Disassembler"), &TMainWindow::Disassembler1Click)
        ->setToolTip(tr("Disassembles a range or a whole page of memory"));
    AddAction(m, "LoadSymbols1", tr("Load Symbols..."), &TMainWindow::LoadSymbols1Click)
        ->setToolTip(tr("Label names from a symbols file written by nbasm --symbols"));
    checkable(AddAction(m, "ShowFPS1", tr("Show F.P.S."), &TMainWindow::ShowFPS1Click, Qt::Key_F11));
    AddAction(m, "AssemblyDisassembly1", tr("Assembly/Disassembly"), &TMainWindow::AssemblyDisassembly1Click, Qt::Key_F9);

    m = menuBar()->addMenu(tr("Help"));
    AddAction(m, "Help1", tr("Help"), &TMainWindow::Help1Click, Qt::Key_F1);
    AddAction(m, "About1", tr("About"), &TMainWindow::About1Click);

    // Qt menus do not show their actions' tooltips unless told to. The search goes down through
    // submenus, so Recent Files and Quick Slots are covered too, but it has to come after the last
    // menu is added.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
}

// Puts actions of the menus on the bar instead of making new ones, so a button and its menu item
// share their handler, hint and enabled state. CreateMenus must have run before.
void TMainWindow::CreateToolBar()
{
    QToolBar* bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setFocusPolicy(Qt::NoFocus);
    const auto icon = [this](QStyle::StandardPixmap Pixmap) { return style()->standardIcon(Pixmap); };
    // The icon belongs to the action, not to the button, so it is set once for each place where
    // the action appears.
    Act("Start1")->setIcon(icon(QStyle::SP_MediaPlay));
    Act("Reset1")->setIcon(icon(QStyle::SP_BrowserReload));
    Act("Options1")->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    Act("SelectRomVersion1")->setIcon(icon(QStyle::SP_DriveHDIcon));
    Act("SelectFile1")->setIcon(icon(QStyle::SP_DialogOpenButton));
    Act("TapeManagement1")->setIcon(icon(QStyle::SP_DirIcon));
    Act("DiskManagement1")->setIcon(icon(QStyle::SP_DriveFDIcon));
    bar->addAction(Act("Start1"));
    bar->addAction(Act("Reset1"));
    bar->addSeparator();
    bar->addAction(Act("Options1"));
    bar->addAction(Act("SelectRomVersion1"));
    bar->addSeparator();
    bar->addAction(Act("SelectFile1"));
    bar->addAction(Act("TapeManagement1"));
    bar->addAction(Act("DiskManagement1"));
    // The bar's focus policy does not pass to its buttons, so each gets its own. This has to
    // follow the last addAction, which is what creates the buttons; one that took the focus would
    // take the keys with it.
    for (QWidget* button : bar->findChildren<QWidget*>())
        button->setFocusPolicy(Qt::NoFocus);
}

// Makes the four panels and the tape buttons. The three arrays are read by panel number, so their
// entries must stay in step with one another.
void TMainWindow::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSizeGripEnabled(false);
    // Panels 0 and 1 share what the window's width leaves (250 each at the
    // design size); a text they cannot hold is cut with "..." and shown whole
    // as the panel's tooltip. The panels are tall enough for the tape buttons.
    constexpr int widths[] = {0, 0, 100, 50};
    // Panel 0 needs at least 109 + 40 = 149 pixels: the buttons and a little text. The zeros
    // belong to the fixed-width panels, for which this array is not read.
    constexpr int minimum[] = {TapeButtonsWidth + 40, 80, 0, 0};
    constexpr Qt::Alignment aligns[] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter};
    for (int i = 0; i < 4; ++i) {
        auto* label = new TStatusPanel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        if (widths[i] > 0)
            label->setFixedWidth(widths[i]);
        else
            label->setMinimumWidth(minimum[i]);
        // 18 + 4 = 22 pixels: a button placed at y = 2 leaves 2 pixels free below it.
        label->setMinimumHeight(TapeButtonHeight + 4);
        label->setAlignment(aligns[i] | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The text keeps clear of the frame, and panel 0's of the tape buttons.
        label->setContentsMargins(i == 0 ? TapeButtonsWidth : PanelMargin, 0, PanelMargin, 0);
        FPanels[static_cast<size_t>(i)] = label;
        // A fixed panel gets no stretch, and the other two share the spare width equally.
        bar->addWidget(label, widths[i] > 0 ? 0 : 1);
    }
    // These first texts go straight to the labels. They stay until panel 2 or 3 is marked dirty,
    // when ShowPanels puts the text from the emulator's status there.
    FPanels[2]->SetFullText(tr("No Tape"));
    FPanels[3]->SetFullText(QStringLiteral("1.40"));

    // The tape buttons sit on panel 0's left end (TapeButtonsWidth).
    QFont small = font();
    small.setPointSize(6);
    for (int i = 0; i < 5; ++i) {
        // The button is a child of the label and in no layout, so it moves with the panel but its
        // place has to be set by hand.
        auto* button = new QPushButton(QString::fromLatin1(TapeButtons[i].Caption), FPanels[0]);
        button->setObjectName(QStringLiteral("TapeButton%1").arg(i));
        button->setToolTip(QString::fromLatin1(TapeButtons[i].Hint));
        // The last button, i = 4, starts at x = 85 and ends at 105, inside the 109 pixels that
        // panel 0's margin keeps free.
        button->setGeometry(21 * i + 1, 2, 20, TapeButtonHeight);
        button->setFont(small);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { TapeButtonClick(i); });
    }
}

// Writes panel 0, and WriteP2 panel 1: the numbers in the names are one higher than the index. The
// text goes to the emulator's status, from which ShowPanels copies it, so the window and the
// machine write to the same place.
void TMainWindow::WriteP1(const QString& Text)
{
    FEmulator.Status.SetPanel(0, Text.toStdString());
}

void TMainWindow::WriteP2(const QString& Text)
{
    FEmulator.Status.SetPanel(1, Text.toStdString());
}

// Gives the whole text even where the panel shows it cut. It is read from the label, so a text
// written during a tick appears here after the next ShowPanels.
QString TMainWindow::PanelText(int Panel) const
{
    return FPanels[static_cast<size_t>(Panel)]->FullText();
}

// Copies the texts of the panels marked dirty to their labels and clears the marks; a panel nobody
// wrote to keeps its label as it is.
void TMainWindow::ShowPanels()
{
    for (size_t i = 0; i < FPanels.size(); ++i) {
        if (FPanelsDirty[i])
            FPanels[i]->SetFullText(QString::fromStdString(FEmulator.Status.Panel(static_cast<int>(i))));
        FPanelsDirty[i] = false;
    }
    // The time between updates counts from here, whether a tick or a direct write led to this
    // call.
    FSincePanels.restart();
}

void TMainWindow::RefreshRomPanel()
{
    FEmulator.Status.SetPanel(3, FEmulator.Config.RomVersionText());
}

void TMainWindow::ApplyVFDispPosition()
{
    // Taking the panel out first leaves the screen alone in the layout at index 0. Inserting at 0
    // then puts the display above the screen, and at 1 below it. removeWidget neither hides nor
    // deletes the panel.
    FCentre->removeWidget(FLedPanel);
    FCentre->insertWidget(FSettings.VFDispUp ? 0 : 1, FLedPanel);
}

// Loads the kept settings into FSettings and the emulator's Config, then brings the window into
// line with them.
void TMainWindow::ReadSettings()
{
    FSettings.Load(ReadConfigIni(FHome), FEmulator.Config);
    // Setting a check mark from code does not run the item's click handler. What has to take
    // effect at once, the scaling and the display's position, is therefore applied at the end of
    // this method.
    Act("VFDisplayUp1")->setChecked(FSettings.VFDispUp);
    Act("WithExp1")->setChecked(FEmulator.Config.WithExpansion);
    Act("WithCPM1")->setChecked(FEmulator.Config.WithCPM);
    Act("ShowInstructions1")->setChecked(FSettings.ShowInstructions);
    Act("ShowDriveContents1")->setChecked(FSettings.ShowDriveContents);
    Act("IntegerScale1")->setChecked(FSettings.IntegerScale);
    Act("SymbolicKeyboard1")->setChecked(FSettings.SymbolicKeyboard);
    FillRecentMenu();
    FScreen->SetIntegerScale(FSettings.IntegerScale);
    ApplyVFDispPosition();
}

// Saves the settings through a read, change and write of the same file. On failure it returns
// false with the reason in Error; on success Error is left untouched.
bool TMainWindow::WriteSettings(QString& Error) const
{
    const std::filesystem::path path = ConfigIniPath(FHome);
    try {
        // Read first so the other windows' sections stay as they are; a file
        // that exists but cannot be read is not replaced.
        TIniFile ini = TIniFile::Load(path);
        FSettings.Save(ini, FEmulator.Config);
        ini.Save(path);
        return true;
    } catch (const std::exception& e) {
        Error = QString::fromStdString(e.what());
        return false;
    }
}

void TMainWindow::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // Qt sends a show event each time the window is shown again. Without this check the trigger
    // below would flip the debug item back on the second time.
    if (FShown)
        return;
    FShown = true;
    // Read before RefreshRomPanel, which shows the version text that Config holds.
    FEmulator.Config.ReadRomVersion();
    RefreshRomPanel();
    // The debugger window starts hidden: its check mark is toggled off (the
    // debugger window, when it exists, follows this check mark).
    Act("DebugScreenOn1")->trigger();
    // The settings are read once the window is up, whether or not a window
    // manager ever activates it.
    QTimer::singleShot(0, this, &TMainWindow::FirstActivation);
}

void TMainWindow::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    // This event comes both when the window gains the focus and when it loses it; just the loss
    // matters here.
    if (Event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        FHeldKeys.Clear();  // the releases go elsewhere now
        // Clearing FHeldKeys changes just the record of the PC's keys, so the keyboard is told
        // separately. Otherwise a key held down while switching windows could stay pressed in the
        // machine.
        FEmulator.Keyboard.ReleaseCharKeys();
    }
}

// Runs from the event loop after the first show, and its own flag lets the work happen once.
// ReadSettings has to come first, because the check for the instructions window reads what it
// loaded.
void TMainWindow::FirstActivation()
{
    if (FActivated)
        return;
    FActivated = true;
    ReadSettings();
    RestoreGeometry();
    // showEvent has filled this panel already, but ReadSettings has since handed Config to the
    // settings loader, so the text is taken again.
    RefreshRomPanel();
    if (FSettings.ShowInstructions)
        ShowInstructions1Click();
}

// Stops the machine, closes the side windows and saves the settings, in that order. The tick timer
// is stopped before the windows go, so no tick runs while they are being closed.
void TMainWindow::closeEvent(QCloseEvent* Event)
{
    EmptyDrives();
    FEmulator.Loop.SuspendEmul();
    FTick.stop();
    // The instructions window deletes itself when closed, and others are made when first needed,
    // so these pointers are checked before use.
    if (FInstructions)
        FInstructions->close();
    FDebug->hide();
    if (FDisasm)
        FDisasm->hide();
    if (FDriveInfo)
        FDriveInfo->close();
    // Comes before WriteSettings, so that what it keeps can go into the same save.
    KeepGeometry();
    QString error;
    if (!WriteSettings(error))
        QMessageBox::warning(this, QStringLiteral("Ozmira"),
                             tr("The settings could not be saved in Config.Ini:\n%1").arg(error));
    // Accepted even when saving failed: the user has been told, and a Config.Ini that cannot be
    // written does not hold the program open.
    Event->accept();
}

}  // namespace nb

// The main window's Debug menu: the debugger window ("Debug Screen On"), the
// CPU and OS windows, the disassembler window and the symbols file.
#include "gui/MainWindow.h"

#include "gui/DroppedFile.h"
#include "gui/RegisterDocks.h"
#include "gui/DebuggerWindow.h"
#include "gui/DisassemblerWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <array>

namespace nb {

void TMainWindow::CreateDebugWindows()
{
    // The debugger lives as long as the program, hidden until its menu item
    // is checked; closing it takes the check mark away.
    FDebug = new TDebuggerWindow(FEmulator, this);
    connect(FDebug, &TDebuggerWindow::Closed, this, [this] {
        Act("DebugScreenOn1")->setChecked(false);
        DebugScreenOn1Click();
    });

    FRegistersDock = new TRegistersDock(FEmulator, this);
    FOsVariablesDock = new TOsVariablesDock(FEmulator, this);
    const std::pair<QDockWidget*, const char*> docks[] = {{FRegistersDock, "CPUWindow1"}, {FOsVariablesDock, "OSWindow1"}};
    for (const auto& [dock, action] : docks) {
        addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->hide();
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, action](bool) {
            Act(action)->setChecked(!dock->isHidden());
            DocksChanged();
        });
        connect(dock, &QDockWidget::topLevelChanged, this, [this](bool) { DocksChanged(); });
    }
    // One tab set: the two windows share the strip's height, and the main
    // window grows no taller than one of them needs.
    tabifyDockWidget(FRegistersDock, FOsVariablesDock);
}

void TMainWindow::DocksChanged()
{
    const bool docked = std::ranges::any_of(std::array<QDockWidget*, 2>{FRegistersDock, FOsVariablesDock}, [this](QDockWidget* Dock) {
        return !Dock->isHidden() && !Dock->isFloating() && Dock->parentWidget() == this;
    });
    if (docked && FHeightWithoutDocks == 0) {
        FHeightWithoutDocks = height();
    } else if (!docked && FHeightWithoutDocks > 0) {
        // The height the docks took is given back, unless the user sized the window meanwhile.
        const int before = FHeightWithoutDocks;
        FHeightWithoutDocks = 0;
        if (!isMaximized() && !isFullScreen())
            QTimer::singleShot(0, this, [this, before] { resize(width(), std::max(before, minimumSizeHint().height())); });
    }
}

void TMainWindow::DebugScreenOn1Click()
{
    const bool on = Act("DebugScreenOn1")->isChecked();
    FDebug->setVisible(on);
    if (on)
        FEmulator.Loop.OnPaintDebug = [this] { FDebug->PaintDebug(); };
    else
        FEmulator.Loop.OnPaintDebug = nullptr;
}

void TMainWindow::CPUWindow1Click()
{
    FRegistersDock->setVisible(Act("CPUWindow1")->isChecked());
}

void TMainWindow::OSWindow1Click()
{
    FOsVariablesDock->setVisible(Act("OSWindow1")->isChecked());
}

TDisassemblerWindow& TMainWindow::Disassembler()
{
    if (!FDisasm)
        FDisasm = new TDisassemblerWindow(FEmulator, this);
    return *FDisasm;
}

void TMainWindow::Disassembler1Click()
{
    TDisassemblerWindow& window = Disassembler();
    window.FillPages();  // the pages of the machine running now
    window.show();
    window.raise();
}

void TMainWindow::LoadSymbols(const QString& File)
{
    try {
        FEmulator.Debugger.LoadSymbols(File.toStdString());
        WriteP2(tr("%1 symbols loaded").arg(FEmulator.Debugger.Symbols().Count()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Load Symbols"), QString::fromStdString(e.what()));
    }
}

void TMainWindow::LoadSymbols1Click()
{
    const QString file = AskOpenFile("Symbols", tr("Load Symbols"), QString::fromStdString(FHome.string()),
                                     tr("Symbols (*.gsym *.GSYM *.sym);;All files (*)"));
    if (file.isEmpty())
        return;
    LoadSymbols(file);
    if (DroppedFileKind(file.toStdString()) == TDroppedKind::Symbols)
        AddRecent(QFileInfo(file).absoluteFilePath());
}

}  // namespace nb

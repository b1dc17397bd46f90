// The main window's Debug menu: the debugger window ("Debug Screen On"), the
// CPU and OS windows, the disassembler window and the symbols file.
#include "gui/TfNewBrain.h"

#include "gui/DroppedFile.h"
#include "gui/RegisterWindows.h"
#include "gui/TfNewDebug.h"
#include "gui/TfrmDisasm.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <array>

namespace nb {

void TfNewBrain::CreateDebugWindows()
{
    // The debugger lives as long as the program, hidden until its menu item
    // is checked; closing it takes the check mark away.
    FDebug = new TfNewDebug(FEmulator, this);
    connect(FDebug, &TfNewDebug::Closed, this, [this] {
        Act("DebugScreenOn1")->setChecked(false);
        DebugScreenOn1Click();
    });

    FCPUWin = new TfCPUWin(FEmulator, this);
    FOSWin = new TfOSWin(FEmulator, this);
    const std::pair<QDockWidget*, const char*> docks[] = {{FCPUWin, "CPUWindow1"}, {FOSWin, "OSWindow1"}};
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
    tabifyDockWidget(FCPUWin, FOSWin);
}

void TfNewBrain::DocksChanged()
{
    const bool docked = std::ranges::any_of(std::array<QDockWidget*, 2>{FCPUWin, FOSWin}, [this](QDockWidget* Dock) {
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

void TfNewBrain::DebugScreenOn1Click()
{
    const bool on = Act("DebugScreenOn1")->isChecked();
    FDebug->setVisible(on);
    if (on)
        FEmulator.Loop.OnPaintDebug = [this] { FDebug->PaintDebug(); };
    else
        FEmulator.Loop.OnPaintDebug = nullptr;
}

void TfNewBrain::CPUWindow1Click()
{
    FCPUWin->setVisible(Act("CPUWindow1")->isChecked());
}

void TfNewBrain::OSWindow1Click()
{
    FOSWin->setVisible(Act("OSWindow1")->isChecked());
}

TfrmDisasm& TfNewBrain::Disassembler()
{
    if (!FDisasm)
        FDisasm = new TfrmDisasm(FEmulator, this);
    return *FDisasm;
}

void TfNewBrain::Disassembler1Click()
{
    TfrmDisasm& window = Disassembler();
    window.FillPages();  // the pages of the machine running now
    window.show();
    window.raise();
}

void TfNewBrain::LoadSymbols(const QString& File)
{
    try {
        FEmulator.Debugger.LoadSymbols(File.toStdString());
        WriteP2(tr("%1 symbols loaded").arg(FEmulator.Debugger.Symbols().Count()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, tr("Load Symbols"), QString::fromStdString(e.what()));
    }
}

void TfNewBrain::LoadSymbols1Click()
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

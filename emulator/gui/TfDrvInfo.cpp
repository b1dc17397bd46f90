/*
 * Lists the files of one drive at a time and turns a double-click into a LOAD command, sent out as
 * a signal. Fcurinfo holds the drive shown; FillInfo sets it, and LoadText reads it to choose the
 * command's prefix. The drives are fetched through a function at each fill, so the list is a
 * snapshot that changes only when FillInfo runs again.
 */
#include "gui/TfDrvInfo.h"

#include "disk/DiskDrives.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nb {

namespace {

// Each colour serves both the drive's button and the list text, so the two match.
const QColor DriveAColour(Qt::darkGreen);
const QColor DriveBColour(Qt::red);

}  // namespace

TfDrvInfo::TfDrvInfo(std::function<TDiskDrives*()> Drives, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Tool), FDrives(std::move(Drives)), FMainWindow(MainWindow)
{
    setObjectName(QStringLiteral("fDrvInfo"));
    setWindowTitle(tr("Drive Information"));
    auto button = [&](const QString& Caption, const QColor& Colour) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(Caption);
        b->setCheckable(true);
        b->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; color: %1; }").arg(Colour.name()));
        return b;
    };
    FDriveA = button(tr("Drive A"), DriveAColour);
    FDriveB = button(tr("Drive B"), DriveBColour);
    // The group keeps just one button checked, and its ids are the drive numbers that FillInfo
    // expects.
    auto* group = new QButtonGroup(this);
    group->addButton(FDriveA, 0);
    group->addButton(FDriveB, 1);
    FDriveA->setChecked(true);
    FListBox1 = new QListWidget(this);
    FListBox1->setToolTip(tr("Dbl Click to Load BASIC Program"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FDriveA);
    buttons->addWidget(FDriveB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FListBox1);

    // idClicked comes only from clicks, so the setChecked call in FillInfo does not start another
    // fill.
    connect(group, &QButtonGroup::idClicked, this, &TfDrvInfo::FillInfo);
    connect(FListBox1, &QListWidget::itemDoubleClicked, this, &TfDrvInfo::ListDoubleClicked);
    resize(180, 300);
}

void TfDrvInfo::FillInfo(int DrvNo)
{
    if (DrvNo == -1)
        DrvNo = Fcurinfo;
    // Stored before the range check, so a later call with -1 uses this number even if it is
    // neither 0 nor 1.
    Fcurinfo = DrvNo;
    if (DrvNo != 0 && DrvNo != 1)
        return;
    (DrvNo == 0 ? FDriveA : FDriveB)->setChecked(true);
    // Cleared before the drives are asked for, so the list is empty when no machine runs.
    FListBox1->clear();
    if (const TDiskDrives* drives = FDrives ? FDrives() : nullptr) {
        for (const std::string& name : drives->DirList[static_cast<size_t>(DrvNo)])
            FListBox1->addItem(QString::fromStdString(name));
    }
    QPalette palette = FListBox1->palette();
    palette.setColor(QPalette::Text, DrvNo == 0 ? DriveAColour : DriveBColour);
    FListBox1->setPalette(palette);
}

void TfDrvInfo::DoResize1()
{
    const QRect main = FMainWindow->frameGeometry();
    // A main window at x 100 with a frame 800 wide puts this one at x 903.
    move(main.left() + main.width() + 3, main.top());
    resize(width(), FMainWindow->height());
}

void TfDrvInfo::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Each showing starts with drive A, whichever drive was shown before.
    FillInfo(0);
    DoResize1();
}

QString TfDrvInfo::LoadText(const QString& Name) const
{
    // For drive B, DEMO gives B:LOAD "DEMO" and the two line-end characters.
    return (Fcurinfo == 1 ? QStringLiteral("B:LOAD ") : QStringLiteral("LOAD ")) + QLatin1Char('"') + Name +
           QLatin1Char('"') + QStringLiteral("\n\r");
}

void TfDrvInfo::ListDoubleClicked()
{
    const QListWidgetItem* item = FListBox1->currentItem();
    // The current item can be unselected, so both are checked before a command is sent.
    if (item && item->isSelected())
        emit TypeRequested(LoadText(item->text()));
}

}  // namespace nb

/*
 * Lists one drive's CP/M directory and keeps the list in step with the disk by polling. Showing
 * the window fills drive A's list, places the window and starts a timer; each timeout runs
 * Refresh, and hiding the window stops the timer. FillInfo and Refresh both take their lines from
 * DirectoryLines, and Fcurinfo holds the drive they agree on. A double-click turns the current
 * line back into a file name and sends the LOAD text out as a signal.
 */
#include "gui/DriveInfoWindow.h"

#include "disk/DiskDrives.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nb {

namespace {

const QColor DriveAColour(Qt::darkGreen);
const QColor DriveBColour(Qt::red);
// How often the shown list looks at the disk for what CP/M changed.
constexpr int FollowMs = 1000;

}  // namespace

TDriveInfoWindow::TDriveInfoWindow(std::function<TDiskDrives*()> Drives, QWidget* MainWindow)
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
    // The group is exclusive, so checking one drive's button releases the other. Its ids 0 and 1
    // are the drive numbers that idClicked hands straight to FillInfo.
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

    connect(group, &QButtonGroup::idClicked, this, &TDriveInfoWindow::FillInfo);
    connect(FListBox1, &QListWidget::itemDoubleClicked, this, &TDriveInfoWindow::ListDoubleClicked);
    connect(&FFollow, &QTimer::timeout, this, &TDriveInfoWindow::Refresh);
    resize(180, 300);
}

QStringList TDriveInfoWindow::DirectoryLines(int DrvNo) const
{
    QStringList lines;
    // An unset function and a null result both end in an empty list.
    const TDiskDrives* drives = FDrives ? FDrives() : nullptr;
    if (!drives)
        return lines;
    try {
        for (const TDiskFile& file : drives->Directory(DrvNo)) {
            QString line = QString::fromStdString(file.CpmName());
            if (file.User != 0)
                line += tr("  (user %1)").arg(file.User);
            lines << line;
        }
    } catch (const TDiskError& e) {
        // The message goes into the list as an ordinary line; its single spaces make
        // ListDoubleClicked refuse it as a file name.
        lines << tr("Directory unreadable: %1").arg(QString::fromStdString(e.what()));
    }
    return lines;
}

void TDriveInfoWindow::Refresh()
{
    if (Fcurinfo != 0 && Fcurinfo != 1)
        return;
    const QStringList lines = DirectoryLines(Fcurinfo);
    QStringList shown;
    for (int i = 0; i < FListBox1->count(); ++i)
        shown << FListBox1->item(i)->text();
    // An unchanged directory leaves the widget alone; refilling it each second would disturb the
    // user's scrolling and selection.
    if (lines == shown)
        return;
    const QString selected = FListBox1->currentItem() ? FListBox1->currentItem()->text() : QString();
    FListBox1->clear();
    FListBox1->addItems(lines);
    // A name that has left the directory is not found again, and the list then has no current
    // item.
    if (const auto found = FListBox1->findItems(selected, Qt::MatchExactly); !selected.isEmpty() && !found.isEmpty())
        FListBox1->setCurrentItem(found.first());
}

// Checking a button from code does not emit idClicked, so the setChecked below does not call this
// method again.
void TDriveInfoWindow::FillInfo(int DrvNo)
{
    if (DrvNo == -1)
        DrvNo = Fcurinfo;
    // Kept before the range check: after FillInfo(2) the old lines stay, and Refresh does nothing
    // until drive 0 or 1 is chosen.
    Fcurinfo = DrvNo;
    if (DrvNo != 0 && DrvNo != 1)
        return;
    (DrvNo == 0 ? FDriveA : FDriveB)->setChecked(true);
    FListBox1->clear();
    FListBox1->addItems(DirectoryLines(DrvNo));
    QPalette palette = FListBox1->palette();
    palette.setColor(QPalette::Text, DrvNo == 0 ? DriveAColour : DriveBColour);
    FListBox1->setPalette(palette);
}

void TDriveInfoWindow::DoResize1()
{
    const QRect main = FMainWindow->frameGeometry();
    // With the main window's frame at left 100 and 600 wide, this window goes to x = 703.
    move(main.left() + main.width() + 3, main.top());
    resize(width(), FMainWindow->height());
}

void TDriveInfoWindow::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FillInfo(0);
    DoResize1();
    FFollow.start(FollowMs);
}

void TDriveInfoWindow::hideEvent(QHideEvent* Event)
{
    FFollow.stop();
    QWidget::hideEvent(Event);
}

// Any drive number other than 1 gives the plain LOAD form, which names no drive.
QString TDriveInfoWindow::LoadText(const QString& Name) const
{
    return (Fcurinfo == 1 ? QStringLiteral("B:LOAD ") : QStringLiteral("LOAD ")) + QLatin1Char('"') + Name +
           QLatin1Char('"') + QStringLiteral("\n\r");
}

void TDriveInfoWindow::ListDoubleClicked()
{
    const QListWidgetItem* item = FListBox1->currentItem();
    // The name without a user note; a line that is no file types nothing.
    const QString name = item ? item->text().section(QStringLiteral("  "), 0, 0) : QString();
    // The current item can be unselected, so both are checked. "PROG.BAS  (user 3)" was cut at the
    // double space to "PROG.BAS", which has no space left and passes.
    if (item && item->isSelected() && !name.contains(QLatin1Char(' ')))
        emit TypeRequested(LoadText(name));
}

}  // namespace nb

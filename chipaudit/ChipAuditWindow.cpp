/*
 * Lets a user pick files from one folder and read what their header tables hold. One button fills
 * the list from the folder, the other turns the selected rows back into paths, has ReportRomFiles
 * scan them and appends the resulting text to the memo. The list stays empty until the first
 * button is pressed, and the folder is read again at each press.
 */
#include "ChipAuditWindow.h"

#include "RomHeader.h"
#include "foundation/ProgramHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nb {

// The widgets get this window as parent, so Qt deletes them with it and no destructor is needed.
TChipAuditWindow::TChipAuditWindow(const QString& RomFolder, QWidget* Parent)
    : QWidget(Parent), FRomFolder(RomFolder), FileList(new QListWidget(this)),
      LoadRoms(new QPushButton(tr("Load Roms"), this)), ScanSelected(new QPushButton(tr("Scan Selected"), this)),
      Memo(new QPlainTextEdit(this))
{
    setWindowTitle(tr("Check NewBrain Roms"));
    resize(383, 480);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setFixedWidth(273);
    LoadRoms->setObjectName(QStringLiteral("LoadRoms"));
    ScanSelected->setObjectName(QStringLiteral("ScanSelected"));
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFixedHeight(238);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(LoadRoms);
    buttons->addWidget(ScanSelected);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(FileList, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(Memo, 1, 0, 1, 2);

    connect(LoadRoms, &QPushButton::clicked, this, &TChipAuditWindow::LoadRomsClick);
    connect(ScanSelected, &QPushButton::clicked, this, &TChipAuditWindow::ScanSelectedClick);
}

QString TChipAuditWindow::DefaultRomFolder()
{
    // The roms folder above the tools folder: the build's, or the user's when installed.
    QString tools = QCoreApplication::applicationDirPath();
    // If ToolsFolder throws, the assignment doesn't happen and tools keeps the program's own
    // folder.
    try {
        tools = QString::fromStdString(ToolsFolder(tools.toStdString()).string());
    } catch (const std::exception&) {
        // No user's folder: the folder beside the program, as in a build.
    }
    // cleanPath resolves the dots in the text alone: /x/tools/../roms becomes /x/roms, whether or
    // not it exists.
    return QDir::cleanPath(tools + QStringLiteral("/../roms"));
}

void TChipAuditWindow::LoadRomsClick()
{
    // Cleared before the folder check, so a missing folder leaves an empty list instead of stale
    // names.
    FileList->clear();
    const QDir folder(FRomFolder);
    if (!folder.exists())
        return;
    FileList->addItems(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
}

void TChipAuditWindow::ScanSelectedClick()
{
    // Walking the rows, not the selection, keeps the reports in list order whatever order the user
    // clicked in.
    std::vector<std::filesystem::path> files;
    for (int row = 0; row < FileList->count(); ++row)
        if (FileList->item(row)->isSelected())
            files.push_back(QDir(FRomFolder).filePath(FileList->item(row)->text()).toStdString());
    if (files.empty())
        return;
    // After a failure the report still carries the lines gathered up to it, so they are shown
    // first and the error last. Text from earlier scans stays in the memo.
    const TRomReport report = ReportRomFiles(files);
    for (const std::string& line : report.Lines)
        Memo->appendPlainText(QString::fromStdString(line));
    if (!report.Error.empty())
        Memo->appendPlainText(tr("Error: %1").arg(QString::fromStdString(report.Error)));
}

}  // namespace nb

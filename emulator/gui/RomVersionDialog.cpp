/*
 * Offers the ROM versions in a list and stores the chosen row number in Config.Ini. The
 * constructor checks once which images each version lacks and attaches their names to its list
 * entry; accept and done consult them through Missing. Showing the dialog selects the stored row,
 * accept refuses a version with missing images, and done, reached from OK and Cancel alike, writes
 * the final row.
 */
#include "gui/RomVersionDialog.h"

#include "foundation/IniFile.h"
#include "gui/GuiText.h"
#include "gui/WindowSettings.h"
#include "memory/MachineConfig.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace nb {

TRomVersionDialog::TRomVersionDialog(std::filesystem::path Home, QWidget* Parent)
    : QDialog(Parent), FHome(std::move(Home)), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("fRomVersion"));
    setWindowTitle(tr("Select Rom Version"));
    // A version whose images are not in roms/ would end the program at the
    // next start: it says so, and which files it needs, before it is chosen.
    TMachineConfig config;
    config.Home = FHome;
    bool anyMissing = false;
    for (const TRomVersionItem& item : RomVersionItems) {
        // Entries go in table order, so a list row is also an index into RomVersionItems; sorting
        // or inserting rows would break that.
        auto* entry = new QListWidgetItem(QString::fromLatin1(item.Caption), FList);
        QStringList missing;
        for (const std::string& name : config.MissingRomImages(item.Major, item.Minor))
            missing << QString::fromStdString(name);
        // Fixed here for the life of the dialog: images copied in later do not clear the mark.
        entry->setData(Qt::UserRole, missing);
        if (missing.isEmpty())
            continue;
        anyMissing = true;
        entry->setText(tr("%1  (missing: %2)").arg(entry->text(), missing.join(QStringLiteral(", "))));
        // Just the colour is that of disabled text; the entry stays selectable, so OK can explain
        // what is missing.
        entry->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        entry->setToolTip(tr("Needs %1 in %2").arg(missing.join(QStringLiteral(", ")), QString::fromStdString(config.RomFolder().string())));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TRomVersionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TRomVersionDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    if (anyMissing) {
        auto* note = new QLabel(tr("A version marked missing cannot start until its images are in %1.")
                                    .arg(QString::fromStdString(config.RomFolder().string())),
                                this);
        note->setObjectName(QStringLiteral("MissingNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(buttons);
}

int TRomVersionDialog::SelectedRow() const
{
    // clearSelection leaves the current item in place, so currentRow alone would still report a
    // row after the selection was cleared.
    return FList->currentItem() && FList->currentItem()->isSelected() ? FList->currentRow() : -1;
}

// Row -1 yields an empty list, so having nothing selected passes the checks in accept and done and
// is stored as -1.
QStringList TRomVersionDialog::Missing(int Row) const
{
    const QListWidgetItem* item = Row >= 0 ? FList->item(Row) : nullptr;
    return item ? item->data(Qt::UserRole).toStringList() : QStringList();
}

void TRomVersionDialog::SelectRow(int Row)
{
    FList->clearSelection();
    if (Row >= 0 && Row < FList->count())
        FList->setCurrentRow(Row);
}

int TRomVersionDialog::mjVersion() const
{
    const int row = SelectedRow();
    return row >= 0 ? RomVersionItems[static_cast<size_t>(row)].Major : 0;
}

int TRomVersionDialog::mnVersion() const
{
    const int row = SelectedRow();
    return row >= 0 ? RomVersionItems[static_cast<size_t>(row)].Minor : 0;
}

void TRomVersionDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A configuration file that cannot be read leaves nothing selected.
    FStoredRow = StoredRomVersionIndex(ReadConfigIni(FHome));
    SelectRow(FStoredRow);
}

void TRomVersionDialog::accept()
{
    const int row = SelectedRow();
    if (const QStringList missing = Missing(row); !missing.isEmpty()) {
        TMachineConfig config;
        config.Home = FHome;
        ShowMessage(this, tr("%1 cannot start: %2 has no %3.\nThe version chosen before stays.")
                              .arg(QString::fromLatin1(RomVersionItems[static_cast<size_t>(row)].Caption),
                                   QString::fromStdString(config.RomFolder().string()),
                                   missing.join(QStringLiteral(", "))));
        SelectRow(FStoredRow);
        // Returning before QDialog::accept keeps the dialog open and done from running, so nothing
        // is written.
        return;
    }
    QDialog::accept();
}

void TRomVersionDialog::done(int Result)
{
    // Cancel on a version that cannot start stores the one chosen before, as OK would.
    const int row = Missing(SelectedRow()).isEmpty() ? SelectedRow() : FStoredRow;
    // Selected before closing so that mjVersion and mnVersion agree with the row stored.
    SelectRow(row);
    try {
        const std::filesystem::path path = ConfigIniPath(FHome);
        // Loaded first so that the other settings in the file go back along with the changed key.
        // A failure is reported, but the dialog closes all the same.
        TIniFile ini = TIniFile::Load(path);
        ini.WriteString("ROM", "Version", std::to_string(row));
        ini.Save(path);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
    QDialog::done(Result);
}

}  // namespace nb

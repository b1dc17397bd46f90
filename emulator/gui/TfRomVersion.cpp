/*
 * Lets the user pick a row of RomVersionItems and keeps the row number in the configuration file.
 * The list is filled in table order, so a list row, a table index and the stored number are the
 * same value; reordering the table would change what a stored number means. showEvent restores the
 * row, and done stores it however the dialog is finished.
 */
#include "gui/TfRomVersion.h"

#include "foundation/IniFile.h"
#include "gui/GuiText.h"
#include "gui/WindowSettings.h"
#include "memory/MachineConfig.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace nb {

TfRomVersion::TfRomVersion(std::filesystem::path Home, QWidget* Parent)
    : QDialog(Parent), FHome(std::move(Home)), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("fRomVersion"));
    setWindowTitle(tr("Select Rom Version"));
    for (const TRomVersionItem& item : RomVersionItems)
        FList->addItem(QString::fromLatin1(item.Caption));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addWidget(buttons);
}

int TfRomVersion::mjVersion() const
{
    const int row = FList->currentRow();
    // The test for a current item comes before the table access, because the row is -1 without one
    // and would turn into a huge index.
    return FList->currentItem() && FList->currentItem()->isSelected() ? RomVersionItems[static_cast<size_t>(row)].Major : 0;
}

int TfRomVersion::mnVersion() const
{
    const int row = FList->currentRow();
    return FList->currentItem() && FList->currentItem()->isSelected() ? RomVersionItems[static_cast<size_t>(row)].Minor : 0;
}

void TfRomVersion::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A configuration file that cannot be read leaves nothing selected.
    const int index = StoredRomVersionIndex(ReadConfigIni(FHome));
    // Showing the window again must drop the earlier choice when the stored index is -1. The
    // current row may survive this, which is why the other methods also test isSelected.
    FList->clearSelection();
    if (index >= 0)
        FList->setCurrentRow(index);
}

void TfRomVersion::done(int Result)
{
    const bool selected = FList->currentItem() && FList->currentItem()->isSelected();
    try {
        const std::filesystem::path path = ConfigIniPath(FHome);
        // Loading and saving share one try block, so a file that fails to load is not overwritten.
        // The dialog still closes after the message.
        TIniFile ini = TIniFile::Load(path);
        ini.WriteString("ROM", "Version", std::to_string(selected ? FList->currentRow() : -1));
        ini.Save(path);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
    QDialog::done(Result);
}

}  // namespace nb

/*
 * Edits the peripheral settings of the machine configuration in place, through a table of four
 * pages and a check box for each plug-in module. Showing the dialog loads the tables from
 * Peripherals.ini and redraws the grids; the RAM and ROM buttons then change configuration and
 * grid together through SetRow. SAVE writes the file and DEFAULT deletes it, while OK and CANCEL
 * just close the dialog, writing and restoring nothing.
 */
#include "gui/PeripheralsDialog.h"

#include "foundation/HostFiles.h"
#include "gui/GuiText.h"
#include "memory/MachineConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <system_error>

namespace nb {

namespace {

// Also the order of the groups from top to bottom. pNone is left out because FolderOf and Index
// treat whatever is not DataPack as MicroPage.
constexpr TPerif Modules[] = {TPerif::DataPack, TPerif::MicroPage};

// Serves as group title, grid name, folder under the ROM folder and prefix of stored image names,
// so a change here affects saved tables too.
const char* FolderOf(TPerif Module)
{
    return Module == TPerif::DataPack ? "DataPack" : "MicroPage";
}

}  // namespace

TPeripheralsDialog::TPeripheralsDialog(TMachineConfig& Config, std::filesystem::path Home, QWidget* Parent)
    : QDialog(Parent), FConfig(Config), FHome(std::move(Home))
{
    setObjectName(QStringLiteral("frmPerif"));
    setWindowTitle(tr("Peripheral Interfaces Setup"));
    auto* layout = new QVBoxLayout(this);
    for (const TPerif module : Modules) {
        const int i = Index(module);
        auto* group = new QGroupBox(QString::fromLatin1(FolderOf(module)), this);
        auto* grid = new QTableWidget(4, 3, group);
        grid->setObjectName(QString::fromLatin1(FolderOf(module)));
        grid->setHorizontalHeaderLabels({tr("SLOT"), tr("PAGE"), tr("ROM/RAM")});
        grid->verticalHeader()->hide();
        grid->setColumnWidth(0, 76);
        grid->setColumnWidth(1, 67);
        grid->setColumnWidth(2, 186);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setMinimumWidth(76 + 67 + 186 + 4);
        FGrid[i] = grid;
        auto* ram = new QPushButton(tr("RAM"), group);
        auto* rom = new QPushButton(tr("ROM"), group);
        FEnabled[i] = new QCheckBox(tr("ENABLED"), group);
        // module is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(ram, &QPushButton::clicked, this, [this, module] { RamClick(module); });
        connect(rom, &QPushButton::clicked, this, [this, module] { RomClick(module); });
        connect(FEnabled[i], &QCheckBox::clicked, this, [this, module] { EnabledClick(module); });
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(ram);
        buttons->addWidget(rom);
        buttons->addWidget(FEnabled[i]);
        buttons->addStretch();
        auto* row = new QHBoxLayout(group);
        row->addWidget(grid);
        row->addLayout(buttons);
        layout->addWidget(group);
    }
    auto* bottom = new QHBoxLayout;
    for (const auto& [caption, slot] : {std::pair{tr("SAVE"), &TPeripheralsDialog::SaveClick}, std::pair{tr("DEFAULT"), &TPeripheralsDialog::DefaultClick}}) {
        auto* button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, this, slot);
        bottom->addWidget(button);
    }
    bottom->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("CANCEL"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    // Creates the grid items, which SetRow dereferences without a check.
    ShowTables();
}

QString TPeripheralsDialog::ShownRomName(const std::string& Stored)
{
    // The tables keep the Windows form ("\\DataPack\\X.ROM", relative to roms/);
    // the list shows the name as the platform writes paths.
    QString name = QString::fromStdString(Stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without the leading slash the name reads as relative: \DataPack\X.ROM becomes DataPack/X.ROM
    // on Linux and DataPack\X.ROM on Windows, while RAM stays RAM.
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return QDir::toNativeSeparators(name);
}

std::filesystem::path TPeripheralsDialog::PeripheralsFile() const
{
    return ResolveInFolder(FHome, "Peripherals.ini").value_or(FHome / "Peripherals.ini");
}

void TPeripheralsDialog::ShowTables()
{
    for (const TPerif module : Modules) {
        QTableWidget& grid = Grid(module);
        const TPerifTable& table = FConfig.Perif.Table(module);
        for (int r = 0; r < 4; ++r) {
            const TPerifRow& row = table[static_cast<size_t>(r)];
            // setItem deletes the item it replaces, so this can run repeatedly without clearing
            // the grid first.
            grid.setItem(r, 0, new QTableWidgetItem(QString::number(r)));
            grid.setItem(r, 1, new QTableWidgetItem(QString::number(row.Page)));
            grid.setItem(r, 2, new QTableWidgetItem(ShownRomName(row.RomName)));
        }
        // setChecked does not emit clicked, so drawing the state does not run EnabledClick and
        // alter FConfig.Module.
        Enabled(module).setChecked(FConfig.Module == module);
    }
}

// Loading at each showing replaces edits left unsaved. If the load throws, the grids show whatever
// the configuration then holds.
void TPeripheralsDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    try {
        FConfig.Perif.LoadFile(PeripheralsFile());
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
    ShowTables();
}

void TPeripheralsDialog::SaveClick()
{
    try {
        FConfig.Perif.SaveFile(PeripheralsFile());
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TPeripheralsDialog::DefaultClick()
{
    // The error_code overload does not throw, and a file that is not there is no error. Deleting
    // the file keeps the old tables from being read back at the next showing.
    std::error_code ec;
    std::filesystem::remove(PeripheralsFile(), ec);
    FConfig.Perif.ResetToDefaults();
    ShowTables();
}

// Puts an image name into the selected page, in stored form in the table and in display form in
// the grid. currentRow gives -1 when no row is current, and then nothing changes.
void TPeripheralsDialog::SetRow(TPerif Module, const QString& RomName)
{
    QTableWidget& grid = Grid(Module);
    const int row = grid.currentRow();
    if (row < 0 || row > 3)
        return;
    FConfig.Perif.Table(Module)[static_cast<size_t>(row)].RomName = RomName.toStdString();
    grid.item(row, 2)->setText(ShownRomName(RomName.toStdString()));
}

void TPeripheralsDialog::RamClick(TPerif Module)
{
    SetRow(Module, QStringLiteral("RAM"));
}

// Stores a name relative to the ROM folder, not the chosen path: picking X.ROM for DataPack gives
// \DataPack\X.ROM. Cancelling leaves the row as it was.
void TPeripheralsDialog::RomClick(TPerif Module)
{
    const QString folder = QString::fromLatin1(FolderOf(Module));
    const std::filesystem::path start =
        ResolveInFolder(FConfig.RomFolder(), FolderOf(Module)).value_or(FConfig.RomFolder() / FolderOf(Module));
    QFileDialog dialog(this, tr("Open Rom File"), QString::fromStdString(start.string()),
                       tr("ROM FILES (8K or 16K) (*.ROM *.rom);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Only the file's name is kept: the image must sit in the module's folder.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    connect(&dialog, &QFileDialog::directoryEntered, this,
            [this] { ShowMessage(this, tr("DO NOT CHANGE DIRECTORY !!!!")); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetRow(Module, QLatin1Char('\\') + folder + QLatin1Char('\\') + QFileInfo(dialog.selectedFiles().first()).fileName());
}

// Keeps at most one module active. The box has already toggled when clicked arrives, so isChecked
// gives the new state. With DataPack active, ticking MicroPage sets Module to MicroPage and clears
// the DataPack box; unticking MicroPage then sets pNone.
void TPeripheralsDialog::EnabledClick(TPerif Module)
{
    if (Enabled(Module).isChecked()) {
        FConfig.Module = Module;
        for (const TPerif other : Modules) {
            if (other != Module)
                Enabled(other).setChecked(false);
        }
    } else if (FConfig.Module == Module) {
        FConfig.Module = TPerif::pNone;
    }
}

}  // namespace nb

// TPeripheralsDialog: "Peripheral Interfaces Setup". Chooses at most one plug-in
// module (DataPack or MicroPage) and what each of its four module pages holds
// ("RAM" or a ROM image under the ROM folder). The tables live in the machine
// configuration and persist only through "SAVE" ("Peripherals.ini").
#pragma once

#include "memory/NBPeripherals.h"

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QTableWidget;

namespace nb {

struct TMachineConfig;

class TPeripheralsDialog : public QDialog {
    Q_OBJECT
public:
    TPeripheralsDialog(TMachineConfig& Config, std::filesystem::path Home, QWidget* Parent = nullptr);

    QTableWidget& Grid(TPerif Module) { return *FGrid[Index(Module)]; }
    // A table's image name as the list shows it: the platform's path, within roms/.
    static QString ShownRomName(const std::string& Stored);
    QCheckBox& Enabled(TPerif Module) { return *FEnabled[Index(Module)]; }

    void SaveClick();
    void DefaultClick();
    void RamClick(TPerif Module);
    void RomClick(TPerif Module);
    void EnabledClick(TPerif Module);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    static int Index(TPerif Module) { return Module == TPerif::DataPack ? 0 : 1; }
    std::filesystem::path PeripheralsFile() const;
    void ShowTables();
    void SetRow(TPerif Module, const QString& RomName);

    TMachineConfig& FConfig;
    std::filesystem::path FHome;
    QTableWidget* FGrid[2];
    QCheckBox* FEnabled[2];
};

}  // namespace nb

// TRegistersDock and TOsVariablesDock: the two small dockable tool windows that show the
// Z80's registers and the NewBrain OS's variables, refreshed twice a second.
// They are dock widgets, so the main window and the workbench can dock them.
#pragma once

#include "debug/DebugScreen.h"

#include <QDockWidget>
#include <QTimer>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;

namespace nb {

class TEmulator;

class TRegistersDock : public QDockWidget {
    Q_OBJECT
public:
    explicit TRegistersDock(TEmulator& Emulator, QWidget* Parent = nullptr);

    // Reads the registers from the CPU core; FLAG is the low byte of AF.
    void GetRegisters();
    const TRegisters& Registers() const { return FRegisters; }
    uint8_t FLAG()
    {
        GetRegisters();
        return static_cast<uint8_t>(FRegisters.AF & 0xFF);
    }
    void Refresh();

    // A close is allowed only with a Tag above 0; the user's close is refused
    // and the refresh goes on.
    int Tag = 0;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TEmulator& FEmulator;
    TRegisters FRegisters;
    std::vector<std::pair<QLineEdit*, uint16_t TRegisters::*>> FBoxes;
    std::array<QLabel*, 8> FFlags{};
    QTimer Timer1;
};

class TOsVariablesDock : public QDockWidget {
    Q_OBJECT
public:
    explicit TOsVariablesDock(TEmulator& Emulator, QWidget* Parent = nullptr);
    void Refresh();

private:
    TEmulator& FEmulator;
    std::vector<QLineEdit*> FBoxes;  // in the order of OsVariables
    QTimer Timer1;
};

}  // namespace nb

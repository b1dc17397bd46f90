// TInstructionsDialog: "Quick Instructions", a resizable tool window showing the
// quick-instructions document ("QInst.html" in the program folder or beside
// the emulator). "Do not show again" turns "Show Instructions" off.
#pragma once

#include <QDialog>

namespace nb {

class TInstructionsDialog : public QDialog {
    Q_OBJECT
public:
    TInstructionsDialog(const QString& Document, QWidget* Parent = nullptr);

signals:
    void DoNotShowAgain();
};

}  // namespace nb

// TfInstructions: "Quick Instructions", a resizable tool window showing the
// quick-instructions document ("QInst.html" in the program folder or beside
// the emulator). "Do not show again" turns "Show Instructions" off.
#pragma once

#include <QDialog>

namespace nb {

class TfInstructions : public QDialog {
    Q_OBJECT
public:
    TfInstructions(const QString& Document, QWidget* Parent = nullptr);

signals:
    void DoNotShowAgain();
};

}  // namespace nb

// TAboutDialog: "About Ozmira": the product line, the version shown on the VF
// display, credits, and links to the user manual.
#pragma once

#include <QDialog>

namespace nb {

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    TAboutDialog(const QString& Version, const QString& Manual, QWidget* Parent = nullptr);
};

}  // namespace nb

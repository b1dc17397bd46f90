// TfAbout: "About Ozmira": the product line, the version shown on the VF
// display, credits, and links to the user manual.
#pragma once

#include <QDialog>

namespace nb {

class TfAbout : public QDialog {
    Q_OBJECT
public:
    TfAbout(const QString& Version, const QString& Manual, QWidget* Parent = nullptr);
};

}  // namespace nb

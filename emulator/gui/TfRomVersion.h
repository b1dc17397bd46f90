// TfRomVersion: "Select Rom Version". Lists the six ROM versions; the chosen
// list index is kept in "Config.Ini" (section ROM, key Version, -1 for none),
// read when the window is shown and written when it closes by either button.
#pragma once

#include <QDialog>

#include <filesystem>

class QListWidget;

namespace nb {

class TfRomVersion : public QDialog {
    Q_OBJECT
public:
    TfRomVersion(std::filesystem::path Home, QWidget* Parent = nullptr);

    // The selected version; (0, 0) when nothing is selected.
    int mjVersion() const;
    int mnVersion() const;
    QListWidget& List() { return *FList; }

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    std::filesystem::path FHome;
    QListWidget* FList;
};

}  // namespace nb

// TRomVersionDialog: "Select Rom Version". Lists the six ROM versions; the chosen
// list index is kept in "Config.Ini" (section ROM, key Version, -1 for none),
// read when the window is shown and written when it closes by either button.
// A version whose images are missing from roms/ is never stored: the next
// start would end the program. OK on one says what is missing and keeps the
// version chosen before.
#pragma once

#include <QDialog>

#include <filesystem>

class QListWidget;

namespace nb {

class TRomVersionDialog : public QDialog {
    Q_OBJECT
public:
    TRomVersionDialog(std::filesystem::path Home, QWidget* Parent = nullptr);

    // The selected version; (0, 0) when nothing is selected.
    int mjVersion() const;
    int mnVersion() const;
    QListWidget& List() { return *FList; }

    void accept() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    // The row selected, or -1.
    int SelectedRow() const;
    // The images the row's version lacks; empty when it can start.
    QStringList Missing(int Row) const;
    void SelectRow(int Row);

    std::filesystem::path FHome;
    QListWidget* FList;
    int FStoredRow = -1;  // as "Config.Ini" held it when the window was shown
};

}  // namespace nb

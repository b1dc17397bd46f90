// chipaudit's window "Check NewBrain Roms": the files of the emulator's roms
// folder in a list, and the header tables of the selected ones in the memo.
#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace nb {

class TChipAuditWindow : public QWidget {
    Q_OBJECT
public:
    // RomFolder is fixed for the window's life.
    explicit TChipAuditWindow(const QString& RomFolder, QWidget* Parent = nullptr);

    // The emulator's roms folder when the tool sits in its tools folder.
    static QString DefaultRomFolder();

    void LoadRomsClick();
    void ScanSelectedClick();

private:
    QString FRomFolder;
    QListWidget* FileList;
    QPushButton* LoadRoms;
    QPushButton* ScanSelected;
    QPlainTextEdit* Memo;
};

}  // namespace nb

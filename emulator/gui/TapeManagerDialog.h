// TTapeManagerDialog: "NewBrain Tape Management". Lists the tapes (folders under the
// program folder's "Basic" folder), lets the user choose one, makes a new
// empty one ("New Tape"), and edits a tape's list "_Dir.txt": which of its
// cassette files are on the tape (CONTENT) and in which order. Nothing of a
// list is written until "Save".
#pragma once

#include <QDialog>
#include <QStringList>

#include <filesystem>

class QListWidget;
class QPushButton;
class QWidget;

namespace nb {

class TTapeManagerDialog : public QDialog {
    Q_OBJECT
public:
    TTapeManagerDialog(std::filesystem::path Home, QWidget* Parent = nullptr);

    // The tape chosen with "Select"; empty for none.
    const QString& Selected() const { return FSelected; }

    QListWidget& Tapes() { return *FTapes; }
    QListWidget& Content() { return *FContent; }
    QListWidget& Available() { return *FAvailable; }
    const QStringList& TpFiles() const { return FTpFiles; }

    void TapeClicked();
    void MoveToAvailable();  // ">"
    void MoveToContent();    // "<"
    void AllToContent();     // "<<"
    void AllToAvailable();   // ">>"
    void MoveUp();
    void MoveDown();
    // Writes CONTENT to the selected tape's "_Dir.txt"; false (with a message) on failure.
    bool Save();
    void SelectClick();
    void MgmtClick();
    // "New Tape": asks for the name, then NewTape.
    void NewTapeClick();
    // Makes the tape Name (its folder with an empty "_Dir.txt"), lists and
    // selects it. False, with a message and nothing made, when Name is no
    // plain folder name or a tape of that name (in any case) exists.
    bool NewTape(const QString& Name);

private:
    static constexpr int TitleBarButtons = 120;  // room the title bar's icon and buttons take
    int NarrowWidth() const;

    std::filesystem::path BasicFolder() const;
    std::filesystem::path SelectedTapeFolder() const;
    void ContentChanged();

    std::filesystem::path FHome;
    QString FSelected;
    QStringList FTpFiles;
    QListWidget* FTapes;
    QListWidget* FContent;
    QListWidget* FAvailable;
    QWidget* FEditing;
};

}  // namespace nb

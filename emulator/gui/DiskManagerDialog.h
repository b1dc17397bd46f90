// TDiskManagerDialog: "Disk Management". Chooses the disk folders for drives A and B
// (a list of the subfolders of "Discs" for each; no selection = no disk) and
// turns disk image files into disk folders ("Extract from Disk Image"), with
// the strip presets for raw images and the automatic strip retry.
//
// Modal; the main window preselects the disks now in the drives and, after
// OK, puts the selected ones in.
#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

class QComboBox;
class QListWidget;
class QSpinBox;

namespace nb {

class TDiskDrives;

class TDiskManagerDialog : public QDialog {
    Q_OBJECT
public:
    // Drives: the running machine's drives, for the extraction (null: none).
    TDiskManagerDialog(std::filesystem::path DisksFolder, std::function<TDiskDrives*()> Drives, QWidget* Parent = nullptr);

    // Both lists := the subfolders of the disks folder.
    void Refresh();
    // Selects the entries named A and B (no selection for a name not listed).
    void Preselect(const QString& A, const QString& B);
    // The selected disk of a list; empty when none is selected.
    QString SelectedA() const;
    QString SelectedB() const;

    // Choosing a strip preset fills the two number boxes.
    void SelectPreset(int Index);
    // The extraction of Image with the numbers in the boxes: messages as message
    // boxes; on success the lists are refreshed and the image file, the user's
    // own, stays where it is. True when the disk folder was made.
    bool Extract(const QString& Image);
    void ExtractClick();
    // Where the image dialog starts, and then the folder of the image chosen
    // (the main window's kept setting); null: the disks folder every time.
    std::string* ImageFolder = nullptr;

    QListWidget& lb1() { return *Flb1; }
    QListWidget& lb2() { return *Flb2; }
    QComboBox& ComboBox1() { return *FComboBox1; }
    QSpinBox& vd() { return *Fvd; }
    QSpinBox& sd() { return *Fsd; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    std::filesystem::path Fpth;
    std::function<TDiskDrives*()> FDrives;
    QListWidget* Flb1;
    QListWidget* Flb2;
    QComboBox* FComboBox1;
    QSpinBox* Fvd;
    QSpinBox* Fsd;
};

}  // namespace nb

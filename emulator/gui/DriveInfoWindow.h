// TDriveInfoWindow: "Drive Information", a tool window beside the main window that
// lists the CP/M directory of drive A or B as it is now ("Drive A" in green,
// "Drive B" in red), so files CP/M made since the disk went in show too; the
// list follows the disk while the window is shown. Double-clicking a name asks
// the main window to type the LOAD command for it ("B:LOAD" for drive B).
//
// Created by the main window on first use of "Show Drive Contents" and kept;
// it reads the drives of whichever machine runs at the moment.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

namespace nb {

class TDiskDrives;

class TDriveInfoWindow : public QWidget {
    Q_OBJECT
public:
    TDriveInfoWindow(std::function<TDiskDrives*()> Drives, QWidget* MainWindow);

    // Shows drive DrvNo's list (0 A, 1 B); -1 means the one shown now; any
    // other number only becomes the one shown.
    void FillInfo(int DrvNo);
    // Beside the main window: 3 pixels right of it, as high as it.
    void DoResize1();
    int curinfo() const { return Fcurinfo; }

    QListWidget& ListBox1() { return *FListBox1; }
    QPushButton& DriveA() { return *FDriveA; }
    QPushButton& DriveB() { return *FDriveB; }

    // The text that loads Name from the drive shown: LOAD "Name" or B:LOAD "Name",
    // then a line feed and a carriage return.
    QString LoadText(const QString& Name) const;

signals:
    // A double-clicked file name: Text is to be typed on the NewBrain keyboard.
    void TypeRequested(const QString& Text);

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ListDoubleClicked();
    // The lines of the drive's directory now: "NAME.TYP", "NAME.TYP  (user 3)".
    QStringList DirectoryLines(int DrvNo) const;
    // Refills the list when the directory changed, keeping the selected name.
    void Refresh();

    std::function<TDiskDrives*()> FDrives;
    QWidget* FMainWindow;
    QListWidget* FListBox1;
    QPushButton* FDriveA;
    QPushButton* FDriveB;
    int Fcurinfo = 0;
    QTimer FFollow;
};

}  // namespace nb

// The file dialogs of "Save State" and "Load State": ".nbs" files, and on
// loading a picture of the chosen state's screen with its machine beside the list.
#pragma once

#include <QFileDialog>

class QLabel;

namespace nb {

class TStateDialog : public QFileDialog {
    Q_OBJECT
public:
    TStateDialog(QWidget* Parent, bool Saving, const QString& Folder);

    // The picture and machine of File's header; an empty picture when it is no state file.
    static QImage Thumbnail(const QString& File, QString& Machine);

private:
    void ShowPreview(const QString& File);

    QLabel* FPicture = nullptr;
    QLabel* FMachine = nullptr;
};

}  // namespace nb

// padwright's window "NewBrain Keyboard Mapping": the keyboard picture with the
// controls over its top and the three labels below the keys. The window sees
// every key before its controls do; a tiny list box keeps the focus so keys
// never press a button.
#pragma once

#include "Padwright.h"

#include <QWidget>

#include <filesystem>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace nb {

class TKeyboardPicture;

class TPadwrightWindow : public QWidget {
    Q_OBJECT
public:
    // Folder: the tools folder (the key maps are in the folder above it).
    explicit TPadwrightWindow(const std::filesystem::path& Folder, QWidget* Parent = nullptr);

    void SaveMappingClick();
    void TestTranslationClick();
    void SpotClick(std::optional<int> Id);

    // The pause after each character of "Test Translation -->".
    int TestPauseMs = 2000;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowState();

    TPadwright FPad;
    TKeyboardPicture* Picture;
    QPushButton* ShiftedKeys;
    QPushButton* UnShiftedKeys;
    QCheckBox* KeyMapping;
    QPushButton* SaveMapping;
    QPushButton* TestTranslation;
    QLineEdit* TestText;
    QLabel* SpotLabel;
    QLabel* KeyLabel;
    QLabel* CodeLabel;
    QListWidget* FocusList;
};

}  // namespace nb

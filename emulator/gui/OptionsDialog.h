// TOptionsDialog: "Newbrain Options": the host serial line, the TCP link, the
// printer, the screen colours and the keyboard language. The controls show
// the values stored in "Config.Ini" each time the window is shown; OK stores
// them (file and settings object), Cancel puts the stored values back.
#pragma once

#include "hostports/OptionsSettings.h"

#include <QDialog>

#include <filesystem>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace nb {

class TOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TOptionsDialog(TOptionsSettings& Options, std::filesystem::path Home, QWidget* Parent = nullptr);

    // Reads every key into the controls, a missing key keeping the control's value.
    void LoadOptions();
    // The controls' values into the settings object and "Config.Ini"; false
    // (with a message) when the file cannot be written.
    bool SaveOptions();

    // The controls as the values they show.
    TOptionsSettings Shown() const;
    void Show(const TOptionsSettings& Values);

    QButtonGroup& BaudGroup() { return *FBaud; }
    QComboBox& cmbDevice() { return *FDevice; }
    QCheckBox& chkEnabled() { return *FTcpEnabled; }
    QLineEdit& edAddress() { return *FAddress; }
    QLineEdit& edPort() { return *FPort; }
    QComboBox& cmbLocalAddr() { return *FLocalAddr; }
    QButtonGroup& RGGroup() { return *FClientServer; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void EnabledClick();
    void PickColour(QPushButton* Button);

    TOptionsSettings& FOptions;
    std::filesystem::path FHome;
    QButtonGroup* FCom;
    QButtonGroup* FBaud;
    QButtonGroup* FParity;
    QComboBox* FDevice;
    QLineEdit* FStop;
    QLineEdit* FDataBits;
    QButtonGroup* FPrinter;
    QCheckBox* FTcpEnabled;
    QLineEdit* FAddress;
    QLineEdit* FPort;
    QButtonGroup* FClientServer;
    QComboBox* FLocalAddr;
    QPushButton* FFore;
    QPushButton* FBack;
    QCheckBox* FEnglish;
};

}  // namespace nb

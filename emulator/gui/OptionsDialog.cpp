/*
 * Builds the options dialog and carries its values between the controls, FOptions and the
 * configuration file in the home folder. Shown reads the controls into a settings object and Show
 * writes one back, so loading, saving and refilling the lists all go through this pair. Each
 * opening refills the address and device lists and then lays the file's values over what the
 * controls show. OK copies the controls to FOptions and writes the file, while Cancel reads the
 * file back into the controls. Radio choices travel as their position in the group, and colours as
 * numbers kept on their buttons.
 */
#include "gui/OptionsDialog.h"

#include "foundation/IniFile.h"
#include "gui/GuiText.h"
#include "gui/WindowSettings.h"
#include "hostports/QtHostPorts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nb {

namespace {

// A group box of radio buttons in Columns columns; the button group's ids are
// the choices' indexes.
QButtonGroup* RadioGroup(QWidget* Parent, QGridLayout* Layout, int Row, int Column, const QString& Title,
                         const QStringList& Choices, int Columns)
{
    auto* box = new QGroupBox(Title, Parent);
    auto* grid = new QGridLayout(box);
    // The box owns the button group, so the returned pointer lives as long as the box and the
    // caller deletes nothing.
    auto* group = new QButtonGroup(box);
    group->setObjectName(Title);
    for (int i = 0; i < Choices.size(); ++i) {
        auto* radio = new QRadioButton(Choices[i], box);
        group->addButton(radio, i);
        // Fills row by row: with two columns, choice 5 lands in row 2, column 1, both counted from
        // 0.
        grid->addWidget(radio, i / Columns, i % Columns);
    }
    Layout->addWidget(box, Row, Column);
    return group;
}

// Checks the button with this id, or clears the group if there is none. An id of 7 in a group of
// five leaves nothing checked, and checkedId then gives -1, which also comes back here as no
// choice.
void Check(QButtonGroup* Group, int Id)
{
    if (QAbstractButton* button = Group->button(Id)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = Group->checkedButton()) {
        // An index out of range selects nothing.
        Group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // around this call and restored for the user's clicks.
        checked->setChecked(false);
        Group->setExclusive(true);
    }
}

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0x00FF8000 gives red 0,
// green 128, blue 255.
QColor FromStored(uint32_t Stored)
{
    return QColor(static_cast<int>(Stored & 0xFF), static_cast<int>((Stored >> 8) & 0xFF),
                  static_cast<int>((Stored >> 16) & 0xFF));
}

// The inverse of FromStored: red 0, green 128, blue 255 gives 0x00FF8000. Alpha is dropped and the
// top byte stays 0.
uint32_t ToStored(const QColor& Colour)
{
    return static_cast<uint32_t>(Colour.red()) | static_cast<uint32_t>(Colour.green()) << 8 | static_cast<uint32_t>(Colour.blue()) << 16;
}

// The button itself holds the value in its "stored" property, which Shown and PickColour read; the
// style sheet only displays it. Both must be set together, or the dialog would save another colour
// than it shows.
void ShowColour(QPushButton* Button, uint32_t Stored)
{
    Button->setProperty("stored", Stored);
    Button->setStyleSheet(QStringLiteral("background-color: %1").arg(FromStored(Stored).name()));
}

}  // namespace

TOptionsDialog::TOptionsDialog(TOptionsSettings& Options, std::filesystem::path Home, QWidget* Parent)
    : QDialog(Parent), FOptions(Options), FHome(std::move(Home))
{
    setObjectName(QStringLiteral("foptions"));
    setWindowTitle(tr("Newbrain Options"));
    auto* grid = new QGridLayout;
    FCom = RadioGroup(this, grid, 0, 0, tr("Com Port"), {tr("Com1"), tr("Com2"), tr("Com3"), tr("Com4"), tr("No COM")}, 2);
    // A choice's position is its value, so 9600 is 3. Reordering the texts or inserting one in the
    // middle would change the meaning of indexes already stored; this holds for every radio group
    // here.
    FBaud = RadioGroup(this, grid, 0, 1, tr("Baud Rate"),
                       {tr("1200"), tr("2400"), tr("4800"), tr("9600"), tr("19200"), tr("38400"), tr("57600"), tr("115200")}, 2);
    FParity = RadioGroup(this, grid, 1, 0, tr("Parity"), {tr("None"), tr("Odd"), tr("Even"), tr("Mark"), tr("Space")}, 2);
    auto* bits = new QWidget(this);
    auto* bitsForm = new QFormLayout(bits);
    FStop = new QLineEdit(bits);
    FDataBits = new QLineEdit(bits);
    // The host device behind the chosen com port; empty: the port's standard
    // device (/dev/ttyS0 for Com1 on Linux, COM1 on Windows).
    FDevice = new QComboBox(bits);
    // Editable, so a device that is not in the list can be typed; its text is what gets stored,
    // not its index.
    FDevice->setEditable(true);
    FDevice->setObjectName(QStringLiteral("cmbDevice"));
    FDevice->lineEdit()->setPlaceholderText(tr("standard device"));
    bitsForm->addRow(tr("Stop Bits"), FStop);
    bitsForm->addRow(tr("Data Bits"), FDataBits);
    bitsForm->addRow(tr("Device"), FDevice);
    grid->addWidget(bits, 1, 1);
    FPrinter = RadioGroup(this, grid, 2, 0, tr("Printer"), {tr("File"), tr("LPT1"), tr("LPT2"), tr("WIN PRN")}, 1);

    auto* tcp = new QGroupBox(tr("TCP/IP (Untested)"), this);
    auto* tcpForm = new QFormLayout(tcp);
    FTcpEnabled = new QCheckBox(tr("Enabled"), tcp);
    FAddress = new QLineEdit(tcp);
    FPort = new QLineEdit(tcp);
    FLocalAddr = new QComboBox(tcp);
    auto* rg = new QGridLayout;
    FClientServer = RadioGroup(tcp, rg, 0, 0, QString(), {tr("Act As Client"), tr("Act As Server")}, 2);
    tcpForm->addRow(FTcpEnabled);
    tcpForm->addRow(tr("Address"), FAddress);
    tcpForm->addRow(tr("Port"), FPort);
    tcpForm->addRow(rg);
    tcpForm->addRow(tr("Bound IP"), FLocalAddr);
    auto* note = new QLabel(tr("Be sure the computer you are connecting  \"Acts As a Server\" if you \"Act As a Client\" and vice versa"), tcp);
    note->setWordWrap(true);
    tcpForm->addRow(note);
    // Spans rows 2 and 3, beside both the printer and the colour boxes.
    grid->addWidget(tcp, 2, 1, 2, 1);

    auto* colours = new QGroupBox(tr("Color"), this);
    auto* colourForm = new QFormLayout(colours);
    FFore = new QPushButton(colours);
    FBack = new QPushButton(colours);
    colourForm->addRow(tr("Fore :"), FFore);
    colourForm->addRow(tr("Back :"), FBack);
    grid->addWidget(colours, 3, 0);

    auto* keyboard = new QGroupBox(tr("Keyboard"), this);
    auto* keyboardRow = new QVBoxLayout(keyboard);
    FEnglish = new QCheckBox(tr("English Keyboard"), keyboard);
    keyboardRow->addWidget(FEnglish);
    grid->addWidget(keyboard, 4, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptionsDialog::reject);
    connect(FTcpEnabled, &QCheckBox::clicked, this, &TOptionsDialog::EnabledClick);
    connect(FFore, &QPushButton::clicked, this, [this] { PickColour(FFore); });
    connect(FBack, &QPushButton::clicked, this, [this] { PickColour(FBack); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    Show(FOptions);
}

// A group with nothing checked gives -1, as does an address list without a current entry; Show
// turns both back into no selection. The device text is trimmed, so blanks alone count as empty
// and mean the standard device.
TOptionsSettings TOptionsDialog::Shown() const
{
    TOptionsSettings v;
    v.ComPort = FCom->checkedId();
    v.ComDevice = FDevice->currentText().trimmed().toStdString();
    v.Baud = FBaud->checkedId();
    v.Parity = FParity->checkedId();
    v.StopBits = FStop->text().toStdString();
    v.DataBits = FDataBits->text().toStdString();
    v.Printer = FPrinter->checkedId();
    v.TcpEnabled = FTcpEnabled->isChecked();
    v.TcpAddress = FAddress->text().toStdString();
    v.TcpPort = FPort->text().toStdString();
    v.ClientServer = FClientServer->checkedId();
    v.LocalIP = FLocalAddr->currentIndex();
    v.Foreground = FFore->property("stored").toUInt();
    v.Background = FBack->property("stored").toUInt();
    v.EnglishKeyboard = FEnglish->isChecked();
    return v;
}

void TOptionsDialog::Show(const TOptionsSettings& v)
{
    Check(FCom, v.ComPort);
    FDevice->setEditText(QString::fromStdString(v.ComDevice));
    Check(FBaud, v.Baud);
    Check(FParity, v.Parity);
    FStop->setText(QString::fromStdString(v.StopBits));
    FDataBits->setText(QString::fromStdString(v.DataBits));
    Check(FPrinter, v.Printer);
    FTcpEnabled->setChecked(v.TcpEnabled);
    FAddress->setText(QString::fromStdString(v.TcpAddress));
    FPort->setText(QString::fromStdString(v.TcpPort));
    Check(FClientServer, v.ClientServer);
    // An index the current list does not reach selects nothing: with three addresses, 0 to 2 are
    // taken and 5 becomes -1.
    FLocalAddr->setCurrentIndex(v.LocalIP >= 0 && v.LocalIP < FLocalAddr->count() ? v.LocalIP : -1);
    ShowColour(FFore, v.Foreground);
    ShowColour(FBack, v.Background);
    FEnglish->setChecked(v.EnglishKeyboard);
    // The check box is connected through clicked, which setChecked does not emit, so the TCP
    // fields must be brought into line here.
    EnabledClick();
}

// Starts from the values on show, so whatever Load leaves alone goes back into the controls
// unchanged. FOptions is not touched.
void TOptionsDialog::LoadOptions()
{
    TOptionsSettings v = Shown();
    v.Load(ReadConfigIni(FHome));
    Show(v);
}

bool TOptionsDialog::SaveOptions()
{
    // Taken over before the file is written, so FOptions holds the new values even when writing
    // fails and false is returned.
    FOptions = Shown();
    const std::filesystem::path path = ConfigIniPath(FHome);
    try {
        // The present file is read first and the options are set in it, so that its other entries
        // are kept when it is written back.
        TIniFile ini = TIniFile::Load(path);
        FOptions.Save(ini);
        ini.Save(path);
        return true;
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return false;
    }
}

// Runs at each opening, so the lists name the addresses and devices the host has now.
void TOptionsDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Filling a list makes its first entry current; a key that "Config.Ini"
    // lacks must keep what the control showed, not take that entry.
    const TOptionsSettings before = Shown();
    // The same lists the host channels use, so a stored index means the same address.
    FLocalAddr->clear();
    for (const std::string& address : HostAddresses())
        FLocalAddr->addItem(QString::fromStdString(address));
    FDevice->clear();
    for (const std::string& device : SerialDevices())
        FDevice->addItem(QString::fromStdString(device));
    // Clearing and filling the lists disturbed the device text and the address index. They are put
    // back before LoadOptions, because that reads the controls as its starting values.
    Show(before);
    LoadOptions();
}

// Disabled fields keep their contents, and Shown still reads them, so switching TCP off loses no
// address or port.
void TOptionsDialog::EnabledClick()
{
    const bool on = FTcpEnabled->isChecked();
    FAddress->setEnabled(on);
    FPort->setEnabled(on);
    FLocalAddr->setEnabled(on);
    for (QAbstractButton* button : FClientServer->buttons())
        button->setEnabled(on);
}

void TOptionsDialog::PickColour(QPushButton* Button)
{
    const QColor colour = QColorDialog::getColor(FromStored(Button->property("stored").toUInt()), this);
    // A cancelled colour dialog returns an invalid colour, and the button then keeps its old one.
    // A new colour stays on the button until SaveOptions takes it.
    if (colour.isValid())
        ShowColour(Button, ToStored(colour));
}

void TOptionsDialog::accept()
{
    SaveOptions();
    QDialog::accept();
}

void TOptionsDialog::reject()
{
    // The controls outlive the closing, so discarded edits are overwritten with the file's values;
    // otherwise they would be the starting values at the next opening.
    LoadOptions();
    QDialog::reject();
}

}  // namespace nb

// The workbench's "Send to Z80" tab: the serial port to a real Z80 running a receiver program,
// the transfers, the line tests, the memory read and a terminal of what the machine sends.
#include "gui/WorkbenchWindow.h"

#include "AsmFiles.h"
#include "AsmText.h"
#include "ObjectOutput.h"
#include "foundation/HostFiles.h"
#include "gui/GuiText.h"
#include "machine/Emulator.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSlider>
#include <QVBoxLayout>

namespace nb {

namespace {

// Drives a serial line to an external Z80: it sends programs, single bytes, characters and BASIC
// files, runs line tests and reads memory back. The buttons check their fields and hand the work
// to FLink, while FPort holds the port itself. Arriving bytes go to the terminal and a capture
// file only while FTerminalOn is set; tests and memory reads clear it first so that the bytes stay
// in the port for FLink. FEchoTest keeps arriving bytes out of the byte list in the same way. The
// flow control setting is held by both FPort and FLink and has to be changed in both.
constexpr int TerminalRows = 2000;

QLabel* Light(const QString& Name, QWidget* Parent)
{
    auto* light = new QLabel(Name, Parent);
    light->setObjectName(Name);
    light->setAlignment(Qt::AlignCenter);
    light->setFixedSize(40, 40);
    return light;
}

// The radius of 20 is half the 40 by 40 size given in Light, which makes the label a disc; change
// both together. The state is also kept as the property "on", so it can be read without parsing
// the style.
void SetLight(QLabel& Light, bool On)
{
    Light.setProperty("on", On);
    Light.setStyleSheet(QStringLiteral("border-radius: 20px; color: white; background: %1;")
                            .arg(On ? QStringLiteral("green") : QStringLiteral("red")));
}

}  // namespace

// Creates the fields, lays them out, and only then connects the port, the timer and the progress
// callback, so that their handlers find the widgets in place.
QWidget* TWorkbenchWindow::CreateLinkTab()
{
    FLinkTab = new QWidget(this);
    QWidget* tab = FLinkTab;
    // Handler is auto because most buttons pass a member function, while the two flow buttons pass
    // lambdas that carry their argument.
    const auto button = [&](const char* Name, const QString& Caption, auto Handler) {
        auto* b = new QPushButton(Caption, tab);
        b->setObjectName(QString::fromLatin1(Name));
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };
    const auto edit = [&](const char* Name, const QString& Text, const QString& Hint) {
        auto* e = new QLineEdit(Text, tab);
        e->setObjectName(QString::fromLatin1(Name));
        e->setToolTip(Hint);
        e->setMaximumWidth(90);
        return e;
    };
    cominfolabel = new QLabel(tr("COM Port 1 at 9600,N,8,1"), tab);
    cominfolabel->setObjectName(QStringLiteral("cominfolabel"));
    Edit1 = edit("Edit1", QStringLiteral("28672"), QStringLiteral("7000h"));
    // Runs on typing and also when CompilerMessage sets the address, so the tooltip keeps the
    // hexadecimal form in step: 28672 gives 7000h. Text that is no number up to FFFFh shows "not
    // an address".
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& Text) {
        const std::optional<uint32_t> address = LinkNumber(Text.toStdString(), 0xFFFF);
        Edit1->setToolTip(address ? QString::fromStdString(asmtext::Hex4(static_cast<int>(*address))) + QLatin1Char('h')
                                  : tr("not an address"));
    });
    Edit2 = edit("Edit2", QStringLiteral("255"), QString());
    Edit5 = edit("Edit5", QStringLiteral("N"), QString());
    Edit6 = edit("Edit6", QStringLiteral("0000"), tr("START ADDR"));
    Edit7 = edit("Edit7", QStringLiteral("255"), tr("LENGTH BYTES"));
    chkSendCR = new QCheckBox(tr("Send CR"), tab);
    chkSendCR->setObjectName(QStringLiteral("chkSendCR"));
    TrackBar1 = new QSlider(Qt::Horizontal, tab);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(1, 200);
    TrackBar1->setValue(1);
    TrackBar1->setToolTip(tr("Delay:") + QStringLiteral("1"));
    // Connected after the starting value is set, so FLink.SendDelay keeps its own initial value
    // until the slider is moved.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int Value) {
        FLink.SendDelay = Value;
        TrackBar1->setToolTip(tr("Delay:") + QString::number(Value));
    });
    ProgressBar1 = new QProgressBar(tab);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    lbProgress = new QLabel(tab);
    lbProgress->setObjectName(QStringLiteral("lbProgress"));
    lbFileSize = new QLabel(tab);
    lbFileSize->setObjectName(QStringLiteral("lbFileSize"));
    lbBytes = new QListWidget(tab);
    lbBytes->setObjectName(QStringLiteral("lbBytes"));
    lbBytes->setMaximumWidth(110);
    connect(lbBytes, &QListWidget::itemDoubleClicked, lbBytes, &QListWidget::clear);
    Terminal = new QPlainTextEdit(tab);
    Terminal->setObjectName(QStringLiteral("Terminal"));
    Terminal->setReadOnly(true);
    // Once the limit is reached the oldest lines drop off the top; the capture file still receives
    // everything shown.
    Terminal->setMaximumBlockCount(TerminalRows);
    QFont font(QStringLiteral("Terminal"), 10);
    font.setStyleHint(QFont::TypeWriter);
    Terminal->setFont(font);
    FDtrLight = Light(QStringLiteral("DTR"), tab);
    FDsrLight = Light(QStringLiteral("DSR"), tab);

    auto* grid = new QGridLayout;
    // The last widget of each row advances row with row++. A widget added to an existing row has
    // to come before that call, or it lands one row lower.
    int row = 0;
    grid->addWidget(button("btSendProgram", tr("Send Program"), &TWorkbenchWindow::SendProgramClick), row, 0);
    grid->addWidget(new QLabel(tr("Address"), tab), row, 1);
    grid->addWidget(Edit1, row, 2);
    grid->addWidget(button("btExecute", tr("Execute"), &TWorkbenchWindow::ExecuteClick), row++, 3);
    grid->addWidget(button("btSendByte", tr("Send byte"), &TWorkbenchWindow::SendByteClick), row, 0);
    grid->addWidget(new QLabel(tr("Value"), tab), row, 1);
    grid->addWidget(Edit2, row++, 2);
    grid->addWidget(button("btSendChars", tr("Send CHARS"), &TWorkbenchWindow::SendCharsClick), row, 0);
    grid->addWidget(Edit5, row, 2);
    grid->addWidget(chkSendCR, row++, 3);
    grid->addWidget(button("btSendBasic", tr("Send Basic File"), &TWorkbenchWindow::SendBasicFileClick), row, 0);
    grid->addWidget(lbFileSize, row++, 2);
    grid->addWidget(button("btTestComm", tr("TESTCOMM"), &TWorkbenchWindow::TestCommClick), row, 0);
    grid->addWidget(button("btTestRecv", tr("TEST RECV"), &TWorkbenchWindow::TestRecvClick), row++, 1);
    grid->addWidget(button("btGetData", tr("GET DATA"), &TWorkbenchWindow::GetDataClick), row, 0);
    grid->addWidget(Edit6, row, 1);
    grid->addWidget(Edit7, row++, 2);
    grid->addWidget(button("btSetupCom", tr("Setup Com"), &TWorkbenchWindow::SetupComClick), row, 0);
    grid->addWidget(button("btHwFlow", tr("HW FLOW"), [this] { FlowClick(true); }), row, 1);
    grid->addWidget(button("btNoFlow", tr("NO FLOW"), [this] { FlowClick(false); }), row, 2);
    grid->addWidget(button("btStop", tr("stop"), &TWorkbenchWindow::StopClick), row++, 3);
    grid->addWidget(button("btAbort", tr("Abort"), &TWorkbenchWindow::AbortClick), row, 0);
    grid->addWidget(TrackBar1, row++, 1, 1, 3);
    grid->addWidget(ProgressBar1, row, 0, 1, 3);
    grid->addWidget(lbProgress, row++, 3);
    auto* lights = new QHBoxLayout;
    lights->addWidget(cominfolabel);
    lights->addStretch(1);
    lights->addWidget(FDtrLight);
    lights->addWidget(FDsrLight);
    grid->addLayout(lights, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(lbBytes);
    layout->addWidget(Terminal, 1);

    connect(&FPort, &TLinkSerialPort::BytesArrived, this, &TWorkbenchWindow::PortBytesArrived);
    connect(&FPort, &TLinkSerialPort::LinesChanged, this, &TWorkbenchWindow::RefreshLights);
    connect(&FLightsTimer, &QTimer::timeout, this, &TWorkbenchWindow::RefreshLights);
    // The lights are polled every 20 ms, 50 times a second, in addition to the port's LinesChanged
    // signal.
    FLightsTimer.start(20);
    FLink.OnProgress = [this](int Done, int Total) { LinkProgress(Done, Total); };
    RefreshLights();
    return tab;
}

void TWorkbenchWindow::RefreshLights()
{
    // The lights are null until CreateLinkTab has made them, and a call before that does nothing.
    if (!FDtrLight)
        return;
    SetLight(*FDtrLight, FPort.DtrOn());
    SetLight(*FDsrLight, FPort.IsOpen() && FPort.Dsr());
}

void TWorkbenchWindow::OpenPort(const QString& Name, bool HardwareFlow)
{
    FPort.SetPortName(Name);
    FPort.SetHardwareFlow(HardwareFlow);
    // FLink keeps its own copy of the flow setting, which must match the port's.
    FLink.HardwareFlow = HardwareFlow;
    FPort.Open();  // a port that is not there leaves the sends failing
}

// Lists the first waiting byte, then hands everything to the terminal if that is on. The peek has
// to come first, because TakeAll empties the port.
void TWorkbenchWindow::PortBytesArrived()
{
    if (!FEchoTest && FPort.BytesWaiting() > 0)
        lbBytes->addItem(QString::number(static_cast<uint8_t>(FPort.Peek(1).at(0))));
    // With the terminal off the bytes stay in the port, where a running test or memory read picks
    // them up.
    if (!FTerminalOn)
        return;
    const QByteArray bytes = FPort.TakeAll();
    // The capture file is opened when the first bytes arrive and is appended to, so earlier
    // sessions are kept. If opening fails the pointer is cleared, and the next arrival tries again
    // while the terminal goes on without it.
    if (!FCapture) {
        FCapture = std::make_unique<QFile>(QString::fromStdString((FHome / "APROTERM.CAP").string()));
        if (!FCapture->open(QIODevice::WriteOnly | QIODevice::Append))
            FCapture.reset();
    }
    if (FCapture) {
        FCapture->write(bytes);
        // Flushed on each arrival so the file does not lag behind the terminal.
        FCapture->flush();
    }
    // Latin-1 turns each byte into exactly one character, so a sequence split between two arrivals
    // cannot be damaged. Dropping the carriage returns leaves one line break for CR LF.
    QString text = QString::fromLatin1(bytes);
    text.remove(QLatin1Char('\r'));
    // Text is inserted at the cursor, which a click in the terminal may have moved, so it is put
    // back at the end first.
    Terminal->moveCursor(QTextCursor::End);
    Terminal->insertPlainText(text);
}

void TWorkbenchWindow::SetTerminal(bool On)
{
    FTerminalOn = On;
}

void TWorkbenchWindow::LinkProgress(int Done, int Total)
{
    // Qt shows a bar with the range 0 to 0 as a busy indicator, so the maximum is at least 1. Done
    // is capped: 5 of 4 leaves the bar at 4 and the label at "4/4".
    ProgressBar1->setRange(0, std::max(1, Total));
    ProgressBar1->setValue(std::min(Done, ProgressBar1->maximum()));
    // The label shows the bar's position: a program's last byte is one past its count - 1.
    lbProgress->setText(QString::number(ProgressBar1->value()) + QLatin1Char('/') + QString::number(Total));
}

void TWorkbenchWindow::SendProgramClick()
{
    if (!CheckResult() || FLink.Busy())
        return;
    const std::optional<uint16_t> address = LinkField(*Edit1, tr("Address"), 0xFFFF);
    if (!address)
        return;
    const std::vector<uint8_t> image = LinkProgramImage(*Result());
    WithEmulationSuspended([&] { FLink.SendProgram(image, *address); });
    // Empties the bar once SendProgram has returned; the label beside it keeps its last count.
    ProgressBar1->setValue(0);
}

void TWorkbenchWindow::ExecuteClick()
{
    FLink.Execute();
}

void TWorkbenchWindow::SendByteClick()
{
    const std::optional<uint16_t> address = LinkField(*Edit1, tr("Address"), 0xFFFF);
    // The value is read only after the address proved valid, so a click brings up one message at
    // most. Its limit of 0xFF makes the cast to a byte lossless.
    const std::optional<uint16_t> value = address ? LinkField(*Edit2, tr("Value"), 0xFF) : std::nullopt;
    if (value)
        FLink.SendByteCommand(*address, static_cast<uint8_t>(*value));
}

// Reads a number field, or tells the user what is wrong and returns nothing. Max must not exceed
// 0xFFFF, as the result is cut to 16 bits.
std::optional<uint16_t> TWorkbenchWindow::LinkField(const QLineEdit& Field, const QString& What, uint32_t Max)
{
    if (const std::optional<uint32_t> value = LinkNumber(Field.text().toStdString(), Max))
        return static_cast<uint16_t>(*value);
    // The four values go into one arg call, so a "%3" typed into the field is shown as it is and
    // not replaced. For a limit of 255 the range reads "0 to 255 (FFh)".
    ShowMessage(this, tr("%1 '%2' is not a number from 0 to %3 (%4h): write it in decimal, or in hexadecimal as "
                         "7000h, $7000 or 0x7000")
                          .arg(What, Field.text(), QString::number(Max),
                               QString::number(Max, 16).toUpper()));
    return std::nullopt;
}

void TWorkbenchWindow::SendCharsClick()
{
    if (!FPort.IsOpen())
        FPort.Open();
    // Latin-1 gives one byte per character, where UTF-8 would send two for an accented letter.
    FLink.SendChars(Edit5->text().toLatin1().toStdString(), chkSendCR->isChecked());
}

void TWorkbenchWindow::SendBasicFileClick()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Basic File"), QString(),
                                                      QStringLiteral("Valid Files (*.bas);;*.bas (*.bas);;*.* (*)"));
    if (!name.isEmpty())
        SendBasicFile(name);
}

void TWorkbenchWindow::SendBasicFile(const QString& Name)
{
    if (FLink.Busy())
        return;
    if (!FPort.IsOpen())
        FPort.Open();
    std::vector<uint8_t> bytes;
    try {
        // Reading is limited to MaxSettingsFileBytes. A file that cannot be read ends here with
        // the error's text, before anything is sent.
        bytes = ReadWholeFile(Name.toStdString(), MaxSettingsFileBytes);
    } catch (const std::runtime_error& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return;
    }
    lbFileSize->setText(QString::number(bytes.size()));
    if (FLink.SendBasicFile(bytes))
        lbProgress->setText(tr("File Sent"));
}

// Errors are shown and not passed on. GetDataClick depends on this, since it turns the terminal
// back on only after this call.
void TWorkbenchWindow::WriteResult(const char* FileName, const std::vector<std::string>& Lines)
{
    try {
        WriteLinkLines(FHome / FileName, Lines);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TWorkbenchWindow::TestCommClick()
{
    if (FLink.Busy())
        return;
    lbBytes->clear();
    // Both flags are set before the test: this one keeps PortBytesArrived from listing bytes,
    // which are added from the result below, and the terminal being off leaves them for FLink to
    // read.
    FEchoTest = true;
    SetTerminal(false);
    const std::optional<TLinkResult> result = FLink.TestComm();
    for (int b : result->Received)
        lbBytes->addItem(QString::number(b));
    lbBytes->addItem(tr("Errors:") + QString::number(result->Errors));
    FEchoTest = false;
    SetTerminal(true);
    WriteResult("Xmiterrors.txt", result->Lines);
}

void TWorkbenchWindow::TestRecvClick()
{
    if (FLink.Busy())
        return;
    lbBytes->clear();
    // FEchoTest is not set here, unlike in TestCommClick, so bytes that arrive during the test can
    // still be listed by PortBytesArrived. Only the error count is added afterwards.
    SetTerminal(false);
    const std::optional<TLinkResult> result = FLink.TestRecv();
    lbBytes->addItem(tr("Errors:") + QString::number(result->Errors));
    SetTerminal(true);
    WriteResult("Recverrors.txt", result->Lines);
}

void TWorkbenchWindow::GetDataClick()
{
    if (FLink.Busy())
        return;
    const std::optional<uint16_t> start = LinkField(*Edit6, tr("START ADDR"), 0xFFFF);
    const std::optional<uint16_t> length = start ? LinkField(*Edit7, tr("LENGTH BYTES"), 0xFFFF) : std::nullopt;
    if (!length)
        return;
    SetTerminal(false);
    FEchoTest = true;
    const std::optional<TLinkResult> result = FLink.GetData(*start, *length);
    // A length of 0 writes no file, so an earlier dump stays as it was.
    if (*length > 0)
        WriteResult("NBLapMemDump.txt", result->Lines);
    SetTerminal(true);
    FEchoTest = false;
}

void TWorkbenchWindow::SetupComClick()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    // The port in use is offered even when the system does not list it, and is then the
    // preselected entry. The box is editable, so another name can be typed.
    if (!names.contains(FPort.PortName()))
        names.prepend(FPort.PortName());
    bool ok = false;
    const QString name = QInputDialog::getItem(this, tr("Setup Com"), tr("Port"), names, 0, true, &ok);
    if (!ok || name.isEmpty())
        return;
    // Closed only after the dialog was accepted, so cancelling leaves an open connection alone. If
    // the new port does not open, its name stays set and the label keeps the old text.
    FPort.Close();
    FPort.SetPortName(name);
    if (!FPort.Open()) {
        ShowMessage(this, FPort.ErrorText());
        return;
    }
    cominfolabel->setText(tr("COM Port ") + name + tr(" at 9600,N,8,1"));
}

// Closes the port, changes the setting in FPort and FLink, and opens it again. When opening fails
// the new setting remains, but the port is closed and the label unchanged.
void TWorkbenchWindow::FlowClick(bool HardwareFlow)
{
    FPort.Close();
    FPort.SetHardwareFlow(HardwareFlow);
    FLink.HardwareFlow = HardwareFlow;
    if (!FPort.Open()) {
        ShowMessage(this, FPort.ErrorText());
        return;
    }
    cominfolabel->setText(tr("COM Port ") + FPort.PortName() + tr(" at 9600,N,8,1") +
                          (HardwareFlow ? tr(" HW") : tr(" SW")));
}

// SendCharsClick and SendBasicFile open a closed port again by themselves; after a stop, Setup Com
// and the flow buttons do so too.
void TWorkbenchWindow::StopClick()
{
    FPort.Close();
}

}  // namespace nb

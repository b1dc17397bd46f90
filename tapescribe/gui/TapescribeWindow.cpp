/*
 * Builds the main window around one TDigitizer and connects its controls to opening, detecting,
 * correcting and saving a recording. OpenFile reads the header, attaches the samples, loads the
 * patterns and sets the rate; detection then fills the digitizer's bytes and part list, which the
 * view and the lists show. Detection runs on the window's own thread, and the OnStep callback
 * handles waiting events between steps, so Stop and the repaints work while StartClick has not yet
 * returned. FDetecting guards against starting a second detection in that time and keeps the
 * scroll bar out of it. The edition chooses between two layouts, and some controls exist in one of
 * them alone.
 */
#include "TapescribeWindow.h"

#include "Calibration.h"
#include "CassetteOutput.h"
#include "AudioMonitor.h"
#include "SignalView.h"
#include "ByteEditDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

constexpr int BottomPanelHeight = 188;

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

QPushButton* Button(const QString& Text, const QString& Hint, QWidget* Parent)
{
    auto* button = new QPushButton(Text, Parent);
    if (!Hint.isEmpty())
        button->setToolTip(Hint);
    return button;
}

}  // namespace

TTapescribeWindow::TTapescribeWindow(fs::path ProgramFolder, const TScribeEdition& Edition, QWidget* Parent)
    : QMainWindow(Parent), FEdition(Edition), FDigitizer(Edition.Factory), FProgramFolder(std::move(ProgramFolder))
{
    setWindowTitle(Q(Edition.Caption));
    // Kept without a file name: OpenFile builds each new title from it, and the message boxes use
    // it as their caption.
    FCaption = windowTitle();
    FDigitizer.OnMessage = [this](const std::string& Text) { Message(Q(Text)); };
    FDigitizer.OnPilots = [this](int Pilots) { FPilots->setText(QStringLiteral("%1 Pilots").arg(Pilots)); };
    // Detection calls this from inside StartClick, ContClick or DetectPartClick. Repaint merely
    // asks for painting; processEvents carries it out and also delivers clicks, so any handler may
    // run in the middle of a detection.
    FDigitizer.OnStep = [this] {
        Repaint();
        QApplication::processEvents();
    };
    LoadPatternsForRecording();
    // A starting rate; OpenFile puts in the recording's own rate code when there is one the
    // edition accepts.
    FDigitizer.Settings.SetRate(22);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made before the panels, because BuildButtonPanel reads the view's zoom and sets its filter
    // while it is being built.
    FView = new TSignalView(FDigitizer, central);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, central);
    layout->addWidget(FView, 1);
    layout->addWidget(ScrollBar1);

    auto* bottom = new QWidget(central);
    bottom->setFixedHeight(BottomPanelHeight);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(2, 2, 2, 2);
    ListBox1 = new QListWidget(bottom);
    ListBox1->setToolTip(QStringLiteral("Double click to position"));
    bottomLayout->addWidget(ListBox1, 2);
    // Must come before BuildButtonPanel, which triggers a Repaint while building and so needs the
    // progress label made here.
    bottomLayout->addWidget(BuildDetectionPanel());
    FTabs = new QTabWidget(bottom);
    FTabs->addTab(BuildSelectionTab(), QStringLiteral("Selection Tools"));
    FTabs->addTab(BuildPatternsTab(), QStringLiteral("Patterns"));
    if (Edition.ButtonPanel) {
        // The 2.7 layout: the messages and the part panel beneath the plot,
        // the tabs and the buttons on the bottom panel.
        auto* strip = new QWidget(central);
        strip->setFixedHeight(BottomPanelHeight * 2 / 3);
        auto* stripLayout = new QHBoxLayout(strip);
        stripLayout->setContentsMargins(2, 2, 2, 2);
        // The list is already in the bottom layout, so it is taken out before it gets its new
        // parent and place.
        bottomLayout->removeWidget(ListBox1);
        ListBox1->setParent(strip);
        stripLayout->addWidget(ListBox1, 3);
        stripLayout->addWidget(BuildPartsTab(), 2);
        layout->addWidget(strip);
        FTabs->addTab(BuildBytesTab(), QStringLiteral("Bytes Detected"));
        bottomLayout->addWidget(FTabs, 3);
        bottomLayout->addWidget(BuildButtonPanel());
    } else {
        // The monitor is made in this layout alone, together with the record tab whose button uses
        // it. Further down, FMonitor also decides whether its signals are connected and how large
        // the window is.
        FMonitor = new TAudioMonitor(this);
        FTabs->addTab(BuildPartsTab(), QStringLiteral("Parts"));
        FTabs->addTab(BuildBytesTab(), QStringLiteral("Bytes Detected"));
        FTabs->addTab(BuildRecordTab(), QStringLiteral("Record Tape"));
        // Tabs are numbered in the order they are added, so 4 is "Record Tape". ShowPattern counts
        // on "Patterns" being 1 in the same way, so a tab inserted before either changes what
        // these numbers open.
        FTabs->setCurrentIndex(4);
        bottomLayout->addWidget(FTabs, 3);
    }
    layout->addWidget(bottom);
    setCentralWidget(central);

    const int widths[3] = {200, 300, 400};
    for (int i = 0; i < 3; ++i) {
        FStatus[i] = new QLabel(this);
        FStatus[i]->setMinimumWidth(widths[i]);
        // The third label takes the spare width. The labels show, in order, the sample under the
        // pointer, the chosen bit and the bit under the pointer.
        statusBar()->addWidget(FStatus[i], i == 2 ? 1 : 0);
    }
    FStatus[2]->setAlignment(Qt::AlignCenter);
    if (!Edition.ButtonPanel)
        BuildMenus();

    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int Value) {
        // A bar whose maximum is 100 or less is ignored, which covers the time before a recording
        // is open. During detection the digitizer moves the position itself, and scrolling would
        // interfere with it.
        if (ScrollBar1->maximum() > 100 && !FDetecting) {
            FDigitizer.SetPosition(Value);
            Repaint();
        }
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TTapescribeWindow::MessageDoubleClick);
    connect(FView, &TSignalView::PointerSample, this, [this](qint64 Sample, const QString& BitText) {
        FStatus[0]->setText(QStringLiteral("Sample = %1").arg(Sample));
        FStatus[2]->setText(BitText);
        // A Shift-drag fills the two fields as it goes: a selection from 1000 to 1018 gives start
        // 1000 and length 18. An empty selection, or one dragged to the left, leaves them as they
        // are.
        if (FDigitizer.SelEnd > FDigitizer.SelStart) {
            frmsampl->setText(QString::number(FDigitizer.SelStart));
            lenSampl->setText(QString::number(FDigitizer.SelEnd - FDigitizer.SelStart));
        }
    });
    connect(FView, &TSignalView::BitChosen, this, [this](const QString& Text) {
        FStatus[1]->setText(Text);
        // Puts the start of the chosen bit's byte where "Mark Byte From" and the byte steps beside
        // it read it.
        if (FDigitizer.SelectedBit)
            Edit2->setText(QString::number(FDigitizer.Bytes[FDigitizer.SelectedBit->first].FirstSample()));
    });
    if (FMonitor) {
        connect(FMonitor, &TAudioMonitor::BufferReady, this, &TTapescribeWindow::MonitorBuffer);
        connect(FMonitor, &TAudioMonitor::Stopped, this, &TTapescribeWindow::MonitorStopped);
        resize(1100, 720);
    } else {
        resize(1024, 572);
    }
}

TTapescribeWindow::~TTapescribeWindow()
{
    // The callbacks capture this window and use its child widgets, so they are taken off before
    // the parts of the window go.
    FDigitizer.OnMessage = nullptr;
    FDigitizer.OnPilots = nullptr;
    FDigitizer.OnStep = nullptr;
}

void TTapescribeWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"), this, &TTapescribeWindow::OpenClick);
    file->addAction(QStringLiteral("Save"), this, &TTapescribeWindow::SaveClick);
    file->addAction(QStringLiteral("Save By Part"), this, &TTapescribeWindow::SaveByPartClick);
    file->addAction(QStringLiteral("Save Part List"), this, &TTapescribeWindow::SavePartListClick);
    file->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    FFilteredAction = view->addAction(QStringLiteral("Filtered Samples"));
    FFilteredAction->setCheckable(true);
    // The same switch as the check box in BuildButtonPanel, which starts checked. The constructor
    // calls BuildMenus or BuildButtonPanel, not both.
    connect(FFilteredAction, &QAction::toggled, this, [this](bool On) {
        FView->Filtered = On;
        Repaint();
    });
    view->addAction(QStringLiteral("RePaint"), this, &TTapescribeWindow::Repaint);
    QMenu* detection = menuBar()->addMenu(QStringLiteral("Detection"));
    detection->addAction(QStringLiteral("Start"), this, &TTapescribeWindow::StartClick);
    detection->addAction(QStringLiteral("Stop"), this, &TTapescribeWindow::StopClick);
    detection->addAction(QStringLiteral("Continue"), this, &TTapescribeWindow::ContClick);
    detection->addAction(QStringLiteral("Calibrate"), this, &TTapescribeWindow::CalibrateClick);
}

void TTapescribeWindow::OpenClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Wav File"), {}, QStringLiteral("WAV (*.wav)"));
    // A cancelled dialog returns an empty path, and the open recording stays as it is.
    if (!path.isEmpty())
        OpenFile(path.toStdString());
}

QWidget* TTapescribeWindow::BuildButtonPanel()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Action is auto so that member functions and lambdas can both be passed. The window is the
    // receiver, so the connections end with it.
    const auto add = [&](const QString& Text, const QString& Hint, int Row, int Column, auto Action) {
        auto* button = Button(Text, Hint, box);
        grid->addWidget(button, Row, Column);
        connect(button, &QPushButton::clicked, this, Action);
        return button;
    };
    add(QStringLiteral("Select File"), QStringLiteral("Select a Wav File for Open"), 0, 0, &TTapescribeWindow::OpenClick);
    add(QStringLiteral("Save File"), QStringLiteral("Save the detected file"), 0, 1, &TTapescribeWindow::SaveClick);
    auto* step = new QSlider(Qt::Horizontal, box);
    step->setRange(TSignalView::MinZoom, TSignalView::MaxZoom);
    step->setToolTip(QStringLiteral("Step"));
    step->setValue(FView->PixelsPerSample());
    grid->addWidget(step, 0, 3);
    // Turning the wheel over the view moves the slider, but moving the slider does not zoom by
    // itself: its value is applied by the Repaint button below.
    connect(FView, &TSignalView::ZoomChanged, step, &QSlider::setValue);
    add(QStringLiteral("Repaint"), {}, 0, 2, [this, step] {
        FView->SetPixelsPerSample(step->value());
        Repaint();
    });
    // A lambda, so that the width is read at the click and follows a resized window. A view 1000
    // pixels wide gives pages of 200 samples, and the minimum of 1 keeps the buttons moving in a
    // very narrow one.
    const auto page = [this] { return std::max<int64_t>(1, FView->width() / 5); };
    add(QStringLiteral("<<"), QStringLiteral("Previous Page"), 1, 0, [this, page] { Page(-page()); });
    add(QStringLiteral("<"), QStringLiteral("Previous Sample"), 1, 1, [this] { Page(-1); });
    add(QStringLiteral(">"), QStringLiteral("Next Sample"), 1, 2, [this] { Page(1); });
    add(QStringLiteral(">>"), QStringLiteral("Next Page"), 1, 3, [this, page] { Page(page()); });
    add(QStringLiteral("Do Detection"), QStringLiteral("Start"), 2, 0, &TTapescribeWindow::StartClick);
    add(QStringLiteral("Continue"), QStringLiteral("Continue"), 2, 1, &TTapescribeWindow::ContClick);
    add(QStringLiteral("Stop"), {}, 2, 2, &TTapescribeWindow::StopClick);
    auto* filtered = new QCheckBox(QStringLiteral("Filtered Samples"), box);
    FNameByPart = new QCheckBox(QStringLiteral("NamebyPart"), box);
    grid->addWidget(filtered, 3, 0, 1, 2);
    grid->addWidget(FNameByPart, 3, 2, 1, 2);
    connect(filtered, &QCheckBox::toggled, this, [this](bool On) {
        FView->Filtered = On;
        Repaint();
    });
    // Set after the connection on purpose: the toggled signal then runs the handler above and
    // switches the view's filter on as well.
    filtered->setChecked(true);
    return box;
}

void TTapescribeWindow::Page(int64_t Samples)
{
    SetPosition(FDigitizer.CurrentPos() + Samples);
    Repaint();
}

QWidget* TTapescribeWindow::BuildDetectionPanel()
{
    auto* box = new QGroupBox(QStringLiteral("DETECTION"));
    auto* grid = new QGridLayout(box);
    FPilots = new QLabel(QStringLiteral("0 Pilots"), box);
    lblprc = new QLabel(QStringLiteral("0.00 %"), box);
    Sens = new QSlider(Qt::Horizontal, box);
    Sens->setRange(FEdition.MinSensitivity, FEdition.MaxSensitivity);
    Sens->setValue(FEdition.DefaultSensitivity);
    // Set by hand because the slider's signal is not connected yet; from then on the slider keeps
    // the digitizer's value in step.
    FDigitizer.Sensitivity = FEdition.DefaultSensitivity;
    Sens->setTickPosition(QSlider::TicksAbove);
    connect(Sens, &QSlider::valueChanged, this, [this](int Value) {
        FDigitizer.Sensitivity = Value;
        Sens->setToolTip(QString::number(Value));
    });
    grid->addWidget(new QLabel(QStringLiteral("Pilots :"), box), 0, 0);
    grid->addWidget(FPilots, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Progress :"), box), 1, 0);
    grid->addWidget(lblprc, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sensitivity"), box), 2, 0);
    grid->addWidget(Sens, 2, 1);
    // The 2.7 build has these commands on its panel of buttons.
    if (FEdition.ButtonPanel)
        return box;
    auto* start = Button(QStringLiteral("START"), QStringLiteral("Start"), box);
    auto* stop = Button(QStringLiteral("Stop"), {}, box);
    auto* cont = Button(QStringLiteral("CONT."), QStringLiteral("Continue"), box);
    connect(start, &QPushButton::clicked, this, &TTapescribeWindow::StartClick);
    connect(stop, &QPushButton::clicked, this, &TTapescribeWindow::StopClick);
    connect(cont, &QPushButton::clicked, this, &TTapescribeWindow::ContClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(stop);
    buttons->addWidget(cont);
    grid->addLayout(buttons, 3, 0, 1, 2);
    return box;
}

QWidget* TTapescribeWindow::BuildSelectionTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    frmsampl = new QLineEdit(QStringLiteral("45"), tab);
    frmsampl->setToolTip(QStringLiteral("Selection Start Sample"));
    lenSampl = new QLineEdit(QStringLiteral("18"), tab);
    lenSampl->setToolTip(QStringLiteral("Selection Length in Samples (Pilot 36, Bits 18)"));
    auto* from = Button(QStringLiteral("From"), {}, tab);
    from->setFlat(true);
    from->setCursor(Qt::PointingHandCursor);
    auto* detect = Button(QStringLiteral("Detect Selection"), QStringLiteral("Try to Detect The selection"), tab);
    auto* next = Button(QStringLiteral("NXT"), QStringLiteral("Next Selection Detect"), tab);
    FPilotDetect = new QCheckBox(QStringLiteral("Pilot Detect"), tab);
    FDetText = new QLabel(QStringLiteral("Not Detected"), tab);
    Edit2 = new QLineEdit(QStringLiteral("0"), tab);
    auto* mark = Button(QStringLiteral("Mark Byte From"), QStringLiteral("Marks a byte Starting at the given sample"), tab);
    auto* previous = Button(QStringLiteral("< Byte"), QStringLiteral("Mark Previous Byte"), tab);
    auto* following = Button(QStringLiteral("Byte >"), QStringLiteral("Mark Next Byte"), tab);
    grid->addWidget(from, 0, 0);
    grid->addWidget(frmsampl, 0, 1);
    grid->addWidget(lenSampl, 0, 2);
    grid->addWidget(detect, 1, 0);
    grid->addWidget(next, 1, 1);
    grid->addWidget(FPilotDetect, 1, 2);
    grid->addWidget(FDetText, 2, 0, 1, 3);
    grid->addWidget(mark, 3, 0);
    grid->addWidget(Edit2, 3, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(previous);
    steps->addWidget(following);
    grid->addLayout(steps, 3, 2);
    connect(from, &QPushButton::clicked, this, &TTapescribeWindow::FromClick);
    connect(detect, &QPushButton::clicked, this, &TTapescribeWindow::DetectSelectionClick);
    connect(next, &QPushButton::clicked, this, &TTapescribeWindow::NxtClick);
    connect(mark, &QPushButton::clicked, this, &TTapescribeWindow::MarkByteFromClick);
    connect(previous, &QPushButton::clicked, this, [this] {
        // Number has already shown an error when it returns nothing, so the step just ends. From
        // 500 the field goes to 320, from 100 to 0, and MarkByteFromClick then reads the field
        // again.
        if (const auto at = Number(Edit2)) {
            Edit2->setText(QString::number(std::max<int64_t>(0, *at - 180)));
            MarkByteFromClick();
        }
    });
    connect(following, &QPushButton::clicked, this, [this] {
        if (const auto at = Number(Edit2)) {
            // Keeps the start at least 180 samples before the end. In a recording of 10000
            // samples, 9500 steps to 9680, but for 9700 the sum 10060 passes the end and 9820 is
            // taken.
            const int64_t next = *at + 360 >= FDigitizer.Size() ? FDigitizer.Size() - 180 : *at + 180;
            Edit2->setText(QString::number(next));
            MarkByteFromClick();
        }
    });
    return tab;
}

QWidget* TTapescribeWindow::BuildPatternsTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    FPatternList = new QListWidget(tab);
    grid->addWidget(FPatternList, 0, 3, 5, 1);
    // Pointers to members let one loop build the buttons of all three patterns. The handlers look
    // the pattern up in FDigitizer.Patterns at the click, so they see patterns loaded or
    // calibrated since.
    const std::pair<const char*, TCustomPattern TPatternSet::*> rows[] = {
        {"Pilot", &TPatternSet::Pilot}, {"One", &TPatternSet::One}, {"Zero", &TPatternSet::Zero}};
    int row = 0;
    for (const auto& [name, member] : rows) {
        auto* show = Button(QString::fromLatin1(name), {}, tab);
        auto* set = Button(QStringLiteral("Set From Selection"), QStringLiteral("Set Pattern From Selection"), tab);
        grid->addWidget(show, row, 0);
        grid->addWidget(set, row, 1);
        connect(show, &QPushButton::clicked, this, [this, member] { ShowPattern(FDigitizer.Patterns.*member); });
        // Changes the pattern in memory; the files stay as they are until "Save Patterns" or a
        // calibration writes them. Without two valid numbers and a source the old pattern is kept.
        connect(set, &QPushButton::clicked, this, [this, member] {
            const auto start = Number(frmsampl);
            const auto length = Number(lenSampl);
            if (!start || !length || !FDigitizer.Source())
                return;
            FDigitizer.Patterns.*member = FDigitizer.Engine().PatternFromSelection(*start, static_cast<int>(*length));
            ShowPattern(FDigitizer.Patterns.*member);
        });
        ++row;
    }
    auto* showSelection = Button(QStringLiteral("Show From Selection"), {}, tab);
    auto* save = Button(QStringLiteral("Save Patterns"), {}, tab);
    auto* calibrate = Button(QStringLiteral("Calibrate"), QStringLiteral("Set the patterns and the sensitivity from the first leader"), tab);
    grid->addWidget(showSelection, 3, 0);
    grid->addWidget(save, 3, 1);
    grid->addWidget(calibrate, 4, 0, 1, 2);
    // Makes the pattern in the same way as "Set From Selection" but just shows it, so a selection
    // can be judged before it replaces anything.
    connect(showSelection, &QPushButton::clicked, this, [this] {
        const auto start = Number(frmsampl);
        const auto length = Number(lenSampl);
        if (start && length && FDigitizer.Source())
            ShowPattern(FDigitizer.Engine().PatternFromSelection(*start, static_cast<int>(*length)));
    });
    connect(save, &QPushButton::clicked, this, [this] {
        try {
            // With a recording open the patterns go to that recording's files, otherwise to those
            // of the program folder.
            SavePatterns(FDigitizer.Patterns, FRecording.empty() ? PatternFilesFor(FProgramFolder, {})
                                                                 : RecordingPatternFiles(FProgramFolder, FRecording));
        } catch (const std::exception& e) {
            ShowError(Q(e.what()));
        }
    });
    connect(calibrate, &QPushButton::clicked, this, &TTapescribeWindow::CalibrateClick);
    return tab;
}

QWidget* TTapescribeWindow::BuildPartsTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    PartList = new QListWidget(tab);
    Edit3 = new QLineEdit(QStringLiteral("0"), tab);
    Edit3->setToolTip(QStringLiteral("Enter Adds or removes Parts"));
    Edit4 = new QLineEdit(tab);
    Edit4->setToolTip(QStringLiteral("Enter Replace value"));
    auto* part = Button(QStringLiteral("Detect Part"), QStringLiteral("Detect Selected Part Only"), tab);
    auto* all = Button(FEdition.ButtonPanel ? QStringLiteral("AllParts") : QStringLiteral("Detect all Parts"),
                       QStringLiteral("Detect all Parts"), tab);
    auto* checksum = Button(QStringLiteral("CHKSUM -- >"), QStringLiteral("Works Only for the First detected part"), tab);
    grid->addWidget(PartList, 0, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("No of Parts"), tab), 0, 1);
    grid->addWidget(Edit3, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Part sample"), tab), 1, 1);
    grid->addWidget(Edit4, 1, 2);
    grid->addWidget(part, 2, 1);
    grid->addWidget(all, 2, 2);
    grid->addWidget(checksum, 3, 1);
    auto* sums = new QHBoxLayout;
    // The reference to the pointer is needed, since the loop fills FChecksum itself. ChecksumClick
    // writes the computed sum, the stored sum and the verdict in this order.
    for (QLabel*& label : FChecksum) {
        label = new QLabel(tab);
        sums->addWidget(label);
    }
    grid->addLayout(sums, 3, 2);
    connect(PartList, &QListWidget::currentRowChanged, this, [this](int Row) {
        // The row is -1 when the list is cleared, and there is no item to read then.
        if (Row >= 0)
            Edit4->setText(PartList->item(Row)->text());
    });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] {
        const int row = PartList->currentRow();
        if (row < 0)
            return;
        // Row n of the list widget is entry n of the digitizer's part list. Both are changed here,
        // because detection reads the digitizer's list and not the widget.
        FDigitizer.PartList[static_cast<size_t>(row)] = Edit4->text().toStdString();
        PartList->item(row)->setText(Edit4->text());
    });
    connect(Edit3, &QLineEdit::returnPressed, this, &TTapescribeWindow::PartCountEntered);
    connect(part, &QPushButton::clicked, this, &TTapescribeWindow::DetectPartClick);
    connect(all, &QPushButton::clicked, this, &TTapescribeWindow::DetectAllPartsClick);
    connect(checksum, &QPushButton::clicked, this, &TTapescribeWindow::ChecksumClick);
    return tab;
}

QWidget* TTapescribeWindow::BuildBytesTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* previous = Button(QStringLiteral("< Byte"), QStringLiteral("Previous Detected Byte"), tab);
    auto* next = Button(QStringLiteral("Byte >"), QStringLiteral("Next Detected Byte"), tab);
    auto* fix = Button(QStringLiteral("Fix Selected Byte"), {}, tab);
    auto* cut = Button(QStringLiteral("Delete Bytes After Byte No : "), QStringLiteral("Delete ALL Bytes After Detected Byte No "), tab);
    Edit1 = new QLineEdit(QStringLiteral("0"), tab);
    grid->addWidget(previous, 0, 0);
    grid->addWidget(next, 0, 1);
    grid->addWidget(fix, 1, 0, 1, 2);
    grid->addWidget(cut, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    // The argument counts from the byte before the view: 0 is that byte, 1 would be the first byte
    // in view, and 2 is the one after it.
    connect(previous, &QPushButton::clicked, this, [this] { StepByte(0); });
    connect(next, &QPushButton::clicked, this, [this] { StepByte(2); });
    connect(fix, &QPushButton::clicked, this, &TTapescribeWindow::FixSelectedByteClick);
    connect(cut, &QPushButton::clicked, this, &TTapescribeWindow::DeleteBytesClick);
    return tab;
}

QWidget* TTapescribeWindow::BuildRecordTab()
{
    auto* tab = new QWidget;
    auto* layout = new QHBoxLayout(tab);
    FRecordButton = Button(QStringLiteral("Start Record"), QStringLiteral("Monitor the sound input and record it to Test.wav"), tab);
    FRecordButton->setCheckable(true);
    auto* stop = Button(QStringLiteral("Stop Record"), {}, tab);
    stop->setObjectName(QStringLiteral("btnRec"));
    layout->addWidget(FRecordButton);
    layout->addWidget(stop);
    connect(FRecordButton, &QPushButton::toggled, this, &TTapescribeWindow::RecordToggled);
    // Stopping just releases the record button, so RecordToggled handles both directions. When
    // nothing is being recorded the button is already up and no signal follows.
    connect(stop, &QPushButton::clicked, this, [this] { FRecordButton->setChecked(false); });
    return tab;
}

void TTapescribeWindow::Message(const QString& Text)
{
    // New messages go on top, while OpenFile appends the header lines at the end, where they read
    // downwards.
    ListBox1->insertItem(0, Text);
}

void TTapescribeWindow::ShowError(const QString& Text)
{
    QMessageBox::warning(this, FCaption, Text);
}

std::optional<int64_t> TTapescribeWindow::Number(QLineEdit* Edit)
{
    bool ok = false;
    // Takes whole decimal numbers, with spaces around them allowed. An empty field or "18.5" shows
    // the error and returns nothing, so callers need no message of their own.
    const qint64 value = Edit->text().trimmed().toLongLong(&ok);
    if (!ok) {
        ShowError(QStringLiteral("'%1' is not a valid integer value").arg(Edit->text()));
        return std::nullopt;
    }
    return value;
}

void TTapescribeWindow::SetPosition(int64_t P)
{
    // Moves the position and brings the percentage and the scroll bar in line, but does not redraw
    // the signal; callers follow it with Repaint.
    FDigitizer.SetPosition(P);
    const int64_t size = std::max<int64_t>(1, FDigitizer.Size());
    // Position 50000 in a recording of 200000 samples shows 25.00 %. Without a recording the size
    // counts as 1, which avoids dividing by zero.
    lblprc->setText(QString::asprintf("%.2f %%", static_cast<double>(FDigitizer.CurrentPos()) * 100.0 / static_cast<double>(size)));
    UpdateScrollBar();
}

void TTapescribeWindow::UpdateScrollBar()
{
    // Nothing is changed during detection. The handlers that start one clear FDetecting first and
    // call SetPosition afterwards, which brings the bar up to date.
    if (FDetecting)
        return;
    // Without the blocker, setting the range or value would send valueChanged, and its handler
    // would set the digitizer's position again.
    const QSignalBlocker block(ScrollBar1);
    // Sample counts have 64 bits and the bar takes an int, so larger values stop at INT32_MAX.
    ScrollBar1->setRange(0, static_cast<int>(std::min<int64_t>(FDigitizer.Size(), INT32_MAX)));
    ScrollBar1->setPageStep(std::max(1, FView->width() / 5));
    ScrollBar1->setSingleStep(std::max(1, FView->width() / 5));
    ScrollBar1->setValue(static_cast<int>(std::min<int64_t>(FDigitizer.CurrentPos(), INT32_MAX)));
}

void TTapescribeWindow::Repaint()
{
    const int64_t size = std::max<int64_t>(1, FDigitizer.Size());
    // Worked out again here because detection moves the position without this window's
    // SetPosition; OnStep calls Repaint alone.
    lblprc->setText(QString::asprintf("%.2f %%", static_cast<double>(FDigitizer.CurrentPos()) * 100.0 / static_cast<double>(size)));
    FView->update();
}

void TTapescribeWindow::resizeEvent(QResizeEvent* Event)
{
    QMainWindow::resizeEvent(Event);
    // The page and single steps depend on the width of the view, so they are set anew after a
    // resize.
    UpdateScrollBar();
}

void TTapescribeWindow::LoadPatternsForRecording()
{
    try {
        LoadPatterns(FDigitizer.Patterns, PatternFilesFor(FProgramFolder, FRecording));
    } catch (const std::exception& e) {
        Message(Q(e.what()));
    }
    // Runs after a failed load too, so the lengths follow whatever patterns the digitizer holds at
    // that point.
    FDigitizer.TakeLengthsFromPatterns();
}

bool TTapescribeWindow::OpenFile(const fs::path& Path)
{
    ListBox1->clear();
    std::unique_ptr<TFileSamples> file;
    try {
        // The new file is opened before anything of the old one is let go, so a file that cannot
        // be opened leaves the previous recording attached.
        file = std::make_unique<TFileSamples>(Path);
    } catch (const std::exception& e) {
        ShowError(Q(e.what()));
        return false;
    }
    FInfo = ReadWavInfo(Path);
    // With a usable header the samples end where the header says, so data after them is not read
    // as signal. Without one the whole file can be looked at, though CanDetect refuses to decode
    // it.
    file->SetEnd(FInfo.Usable() ? FInfo.SamplesEnd() : file->FileSize());
    // The order matters: the digitizer lets go of its source first, then the halved samples built
    // on the old file go, and only then is the file replaced. Otherwise a pointer to freed samples
    // would be left in use.
    FDigitizer.Attach(nullptr);
    FHalved.reset();
    FFile = std::move(file);
    FRecording = Path;
    if (FInfo.Usable() && FEdition.Halves(FInfo.SampleRate))
        FHalved = std::make_unique<THalvedSamples>(*FFile, FInfo.DataOffset);
    FDigitizer.Attach(FileSource());
    setWindowTitle(FCaption + QStringLiteral("  - [ ") + Q(Path.filename().string()) + QStringLiteral(" ]"));
    const fs::path parts = WithExtension(Path, ".pil");
    // With an error code, exists returns false instead of throwing when the path cannot be
    // checked, and the recording opens without its part list.
    std::error_code ec;
    if (fs::exists(parts, ec)) {
        FDigitizer.PartList = LoadPartList(parts);
        RefreshParts();
    }
    // FRecording must be set by now, because it decides which pattern files are read.
    LoadPatternsForRecording();
    // Halved samples need the rate code of the halved header, not that of the file. With no known
    // code, or a rate the edition refuses, the earlier setting stays.
    if (FHalved)
        FDigitizer.Settings.RateCode = HalvedInfo(FInfo).RateCode();
    else if (FInfo.RateCode() != 0 && FEdition.RateProblem(FInfo.SampleRate).empty())
        FDigitizer.Settings.RateCode = FInfo.RateCode();
    for (const std::string& line : HeaderLines(FInfo))
        ListBox1->addItem(Q(line));
    if (FHalved)
        ListBox1->addItem(QStringLiteral("Read at %1 Hz, every two samples as one; sample numbers count the halved "
                                         "recording")
                              .arg(FInfo.SampleRate / 2));
    // Just a notice in the list at this point; the view still works, and CanDetect shows the same
    // text as an error when detection is tried.
    if (FInfo.Usable() && !FEdition.RateProblem(FInfo.SampleRate).empty())
        ListBox1->addItem(Q(FEdition.RateProblem(FInfo.SampleRate)));
    // This alone does not make closing ask: closeEvent also wants detected bytes.
    FDigitizer.Saved = false;
    SetPosition(FirstPosition);
    Repaint();
    return true;
}

bool TTapescribeWindow::CanDetect()
{
    if (!FDigitizer.Source()) {
        ShowError(QStringLiteral("Open a recording first"));
        return false;
    }
    // FInfo describes the opened file, so its problems count while the file is the source. Samples
    // from the sound monitor pass without these two checks.
    if (FFile && FDigitizer.Source() == FileSource() && !FInfo.Usable()) {
        ShowError(Q(FInfo.Problem));
        return false;
    }
    if (FFile && FDigitizer.Source() == FileSource() && !FEdition.RateProblem(FInfo.SampleRate).empty()) {
        ShowError(Q(FEdition.RateProblem(FInfo.SampleRate)));
        return false;
    }
    return true;
}

void TTapescribeWindow::StartClick()
{
    if (!CanDetect() || FDetecting)
        return;
    // Start returns when the detection is over, and OnStep handles clicks until then. FDetecting
    // turns away a second Start or Continue from those clicks, and is cleared before SetPosition
    // so that the scroll bar is updated again.
    FDetecting = true;
    FDigitizer.Start();
    FDetecting = false;
    // Detection works on the digitizer's own part list, so the widget is filled again from it.
    RefreshParts();
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::StopClick()
{
    // Sets a flag and nothing more. The click arrives through processEvents in OnStep, while the
    // handler that started the detection is still waiting for it to return.
    FDigitizer.StopRequested = true;
}

void TTapescribeWindow::ContClick()
{
    if (!CanDetect() || FDetecting)
        return;
    FDetecting = true;
    // Differs from StartClick in this call alone; the guard and the order of the steps around it
    // are the same.
    FDigitizer.Continue();
    FDetecting = false;
    RefreshParts();
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::CalibrateClick()
{
    if (!CanDetect())
        return;
    const TCalibration calibration = Calibrate(*FDigitizer.Source(), FirstPosition, FDigitizer.Settings.RateCode);
    // Without a leader the patterns, settings and sensitivity keep their values, and a message
    // gives the reason.
    if (!calibration.Found) {
        Message(Q(calibration.Error));
        return;
    }
    FDigitizer.Patterns = calibration.Patterns;
    FDigitizer.TakeLengthsFromPatterns();
    calibration.ApplyTo(FDigitizer.Settings);
    // Moving the slider also sets the digitizer's sensitivity through its handler. The slider
    // limits the value to the edition's range.
    Sens->setValue(calibration.Sensitivity);
    // With no file open, as when the samples come from the monitor, there is no recording to save
    // beside and the patterns stay in memory.
    if (!FRecording.empty()) {
        try {
            SavePatterns(FDigitizer.Patterns, RecordingPatternFiles(FProgramFolder, FRecording));
        } catch (const std::exception& e) {
            ShowError(Q(e.what()));
        }
    }
    Message(QStringLiteral("Calibrated from the leader at %1 - %2: %3")
                .arg(calibration.LeaderStart)
                .arg(calibration.LeaderEnd)
                .arg(Q(calibration.Summary())));
    ShowPattern(FDigitizer.Patterns.One);
}

bool TTapescribeWindow::SaveClick()
{
    if (FRecording.empty()) {
        ShowError(QStringLiteral("Open a recording first"));
        return false;
    }
    // The check box exists in the button layout alone, so the pointer is tested before it is used.
    if (FNameByPart && FNameByPart->isChecked()) {
        if (!SaveByPartClick())
            return false;
    } else {
        try {
            SaveKeepingBackup(WithExtension(FRecording, ".bas"), FDigitizer.Bytes.FileBytes());
        } catch (const std::exception& e) {
            ShowError(Q(e.what()));
            return false;
        }
    }
    // Reached after a successful write alone; a failure returns earlier, and closing will still
    // ask about the bytes.
    FDigitizer.Saved = true;
    return true;
}

bool TTapescribeWindow::SaveByPartClick()
{
    if (FRecording.empty())
        return false;
    // The selected row, counted from 0, becomes part of the name: "game.wav" with row 2 is saved
    // as "game2.bas".
    const fs::path path = FRecording.parent_path() /
                          (FRecording.stem().string() + std::to_string(PartList->currentRow()) + ".bas");
    try {
        SaveKeepingBackup(path, FDigitizer.Bytes.FileBytes());
    } catch (const std::exception& e) {
        ShowError(Q(e.what()));
        return false;
    }
    // Cuts the byte list after the number in Edit1 once the part is written, as the button on the
    // bytes tab does. A failed write returns before this and keeps the bytes.
    DeleteBytesClick();
    return true;
}

void TTapescribeWindow::SavePartListClick()
{
    if (FRecording.empty())
        return;
    try {
        SavePartList(WithExtension(FRecording, ".pil"), FDigitizer.PartList);
    } catch (const std::exception& e) {
        ShowError(Q(e.what()));
    }
}

void TTapescribeWindow::DetectSelectionClick()
{
    const auto from = Number(frmsampl);
    const auto length = Number(lenSampl);
    if (!from || !length || !FDigitizer.Source())
        return;
    FDetText->setText(Q(FDigitizer.DetectSelection(*from, static_cast<int>(*length), FPilotDetect->isChecked())));
    // The fields take over the result, so the next detection or "Set From Selection" can go on
    // from it. If the engine reports a problem, the length stays as entered.
    frmsampl->setText(QString::number(FDigitizer.CurrentPos()));
    if (!FDigitizer.Engine().Problem)
        lenSampl->setText(QString::number(FDigitizer.Engine().DetLength));
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::NxtClick()
{
    const auto length = Number(lenSampl);
    if (!length || !FDigitizer.Source())
        return;
    // The start field is not read here: the digitizer goes on from its own position, and the field
    // is filled in afterwards.
    FDetText->setText(Q(FDigitizer.DetectNext(static_cast<int>(*length), FPilotDetect->isChecked())));
    frmsampl->setText(QString::number(FDigitizer.CurrentPos()));
    if (!FDigitizer.Engine().Problem)
        lenSampl->setText(QString::number(FDigitizer.Engine().DetLength));
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::FromClick()
{
    if (const auto at = Number(frmsampl)) {
        SetPosition(*at);
        Repaint();
    }
}

void TTapescribeWindow::MessageDoubleClick()
{
    const QString text = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    // Messages about a place begin with its sample number and a dash: "12345 - 12360" gives 12345.
    // Lines without a dash, or with text before it, such as "Calibrated from the leader at", are
    // ignored.
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return;
    bool ok = false;
    const qint64 sample = text.left(dash).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    frmsampl->setText(QString::number(sample));
    // The view draws sample P + 1 at its left margin, so one less puts the named sample there.
    SetPosition(sample - 1);
    Repaint();
}

void TTapescribeWindow::MarkByteFromClick()
{
    const auto at = Number(Edit2);
    if (!at || !FDigitizer.Source())
        return;
    FDigitizer.MarkByteFrom(*at);
    // An empty selection is no longer drawn, and it stops pointer moves from writing its start and
    // length over the fields.
    FDigitizer.SelStart = FDigitizer.SelEnd = 0;
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::StepByte(int Direction)
{
    const TByteList& bytes = FDigitizer.Bytes;
    if (bytes.Empty())
        return;
    // With bytes starting at 100, 280 and 460 and the position at 280, painting has recorded byte
    // 0 as the one before the view: Direction 0 goes to 100 and 2 goes to 460. At the end of the
    // list the index stays on the last byte.
    const size_t index = std::min(FView->FirstByteInView() + static_cast<size_t>(Direction), bytes.Count() - 1);
    const int64_t first = bytes[index].FirstSample();
    frmsampl->setText(QString::number(first));
    SetPosition(first);
    const QString number = QString::number(first);
    // Searches upwards from the bottom and selects the first line whose text contains the number,
    // so the message about this byte is shown with it.
    for (int row = ListBox1->count() - 1; row >= 0; --row)
        if (ListBox1->item(row)->text().contains(number)) {
            ListBox1->setCurrentRow(row);
            break;
        }
    Repaint();
}

void TTapescribeWindow::FixSelectedByteClick()
{
    if (!FDigitizer.SelectedBit)
        return;
    // A reference into the digitizer's list, so the list must keep this byte while the dialog is
    // open.
    TByteDetected& byte = FDigitizer.Bytes[FDigitizer.SelectedBit->first];
    TByteEditDialog dialog(byte, this);
    if (dialog.exec() == QDialog::Accepted)
        FDigitizer.ByteEdited(byte);
    Repaint();
}

void TTapescribeWindow::DeleteBytesClick()
{
    // Negative numbers are refused before the cast, which would turn -1 into a huge count.
    if (const auto count = Number(Edit1); count && *count >= 0) {
        FDigitizer.DeleteBytesAfter(static_cast<size_t>(*count));
        Repaint();
    }
}

void TTapescribeWindow::ShowPattern(const TCustomPattern& Pattern)
{
    FPatternList->clear();
    FPatternList->addItem(QString::number(Pattern.PatternLength));
    for (const TToken& token : Pattern.Tokens)
        FPatternList->addItem(Q(token.Text()));
    // Brings up the "Patterns" tab, so a pattern shown from elsewhere, as after a calibration, can
    // be seen.
    FTabs->setCurrentIndex(1);
}

void TTapescribeWindow::RefreshParts()
{
    // Rebuilding the list drops the selected row, so a part has to be chosen again before "Detect
    // Part" can work on it.
    PartList->clear();
    for (const std::string& line : FDigitizer.PartList)
        PartList->addItem(Q(line));
    Edit3->setText(QString::number(PartList->count()));
}

void TTapescribeWindow::PartCountEntered()
{
    if (const auto count = Number(Edit3); count && *count >= 0) {
        // The digitizer's list is resized first and the widget filled from it, which also puts the
        // resulting count back into the field.
        FDigitizer.ResizePartList(static_cast<size_t>(*count));
        RefreshParts();
    }
}

void TTapescribeWindow::DetectPartClick()
{
    const int row = PartList->currentRow();
    if (row < 0 || !CanDetect() || FDetecting)
        return;
    FDetecting = true;
    // An exception is caught here, so FDetecting is cleared on this path as well and later
    // detections are not blocked.
    try {
        FDigitizer.DetectPart(static_cast<size_t>(row));
    } catch (const std::exception& e) {
        ShowError(Q(e.what()));
    }
    FDetecting = false;
    SetPosition(FDigitizer.CurrentPos());
    Repaint();
}

void TTapescribeWindow::DetectAllPartsClick()
{
    for (int row = 0; row < PartList->count() && !FDigitizer.StopRequested; ++row) {
        // DetectPartClick works on the selected row, so selecting it is how the part is passed on.
        // The events handled after each part let a Stop click end the loop before the next one.
        PartList->setCurrentRow(row);
        DetectPartClick();
        QApplication::processEvents();
    }
}

void TTapescribeWindow::ChecksumClick()
{
    const auto view = FDigitizer.FirstBlockChecksum();
    FChecksum[0]->setText(Q(view.Computed));
    FChecksum[1]->setText(Q(view.Stored));
    FChecksum[2]->setText(Q(view.Verdict));
}

void TTapescribeWindow::RecordToggled(bool On)
{
    if (On) {
        if (FMonitor->Recording())
            return;
        // Recorded into the current working directory, which need not be the program folder.
        FMonitor->CapturePath = fs::current_path() / "Test.wav";
        if (!FMonitor->StartDefaultInput()) {
            ShowError(FMonitor->Error);
            // Lifting the button without the blocker would send toggled and call Stop for a
            // recording that never began.
            const QSignalBlocker block(FRecordButton);
            FRecordButton->setChecked(false);
        }
        return;
    }
    try {
        FMonitor->Stop();
    } catch (const std::exception& e) {
        ShowError(Q(e.what()));
    }
}

void TTapescribeWindow::MonitorBuffer()
{
    // The live samples become the digitizer's source, so the view shows them from the first
    // position. The file's samples come back when OpenFile attaches a recording.
    FDigitizer.Attach(&FMonitor->Monitor());
    FDigitizer.SetPosition(FirstPosition);
    UpdateScrollBar();
    Repaint();
}

void TTapescribeWindow::MonitorStopped(const QString& Path)
{
    OpenFile(Path.toStdString());
    // Written after OpenFile, which clears the message list first.
    Message(QStringLiteral("Stopped"));
}

void TTapescribeWindow::closeEvent(QCloseEvent* Event)
{
    // Asks when there are unsaved bytes; any answer but Yes keeps the window open.
    if (!FDigitizer.Saved && !FDigitizer.Bytes.Empty() &&
        QMessageBox::question(this, FCaption, QStringLiteral("Program Not Saved. Are you sure you want to exit?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        Event->ignore();
        return;
    }
    // The close may have arrived through OnStep in the middle of a detection; the flag asks that
    // detection to end.
    FDigitizer.StopRequested = true;
    Event->accept();
}

}  // namespace nb::scribe

#include "gui/DebuggerWindow.h"

#include "machine/Emulator.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace nb {

namespace {

QFont SurfaceFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

TDebugSurface::TDebugSurface(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("debugscr"));
    // Room for the 42 lines of the status screen and the listing at x = 560.
    setMinimumSize(800, 430);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDebugSurface::SetTexts(std::vector<TDebugText> Texts)
{
    FTexts = std::move(Texts);
    update();
}

void TDebugSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setFont(SurfaceFont());
    const int ascent = painter.fontMetrics().ascent();
    for (const TDebugText& t : FTexts) {
        painter.setPen(QColor::fromRgb(t.Colour));
        painter.drawText(t.X, t.Y + ascent, QString::fromLatin1(t.Text.data(), static_cast<qsizetype>(t.Text.size())));
    }
}

TDebuggerWindow::TDebuggerWindow(TEmulator& Emulator, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FEmulator(Emulator)
{
    setObjectName(QStringLiteral("NewDebug"));
    setWindowTitle(QStringLiteral("NewDebug"));

    auto* top = new QWidget(this);
    top->setFixedHeight(100);
    auto* row1 = new QHBoxLayout;
    auto button = [this](const char* Name, const QString& Caption, void (TDebuggerWindow::*Handler)()) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QString::fromLatin1(Name));
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };
    row1->addWidget(button("Button3", QStringLiteral("+"), &TDebuggerWindow::AskBreakpoint));
    bpnts = new QComboBox(this);
    bpnts->setObjectName(QStringLiteral("bpnts"));
    bpnts->setMinimumWidth(120);
    row1->addWidget(bpnts);
    row1->addWidget(button("Button4", QStringLiteral("-"), &TDebuggerWindow::RemoveBreakpoint));
    row1->addWidget(button("Streams", QStringLiteral("Streams"), &TDebuggerWindow::StreamsClick));
    row1->addStretch();
    const std::pair<const char*, const char*> speed[] = {
        {"D", "Debug"}, {"C", "Continue"}, {"S", "Step"}, {"B", "Back: before the last instruction"}, {"R", "Step Run"}};
    void (TDebuggerWindow::*handlers[])() = {&TDebuggerWindow::DebugClick, &TDebuggerWindow::ContinueClick, &TDebuggerWindow::StepClick,
                                             &TDebuggerWindow::BackClick, &TDebuggerWindow::StepRunClick};
    for (size_t i = 0; i < std::size(speed); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SpeedButton") + QString::fromLatin1(speed[i].first));
        b->setText(QString::fromLatin1(speed[i].first));
        b->setToolTip(QString::fromLatin1(speed[i].second));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handlers[i]);
        row1->addWidget(b);
        FStepRun = b;  // the last one, "R", stays down while stepping runs on
    }
    FStepRun->setCheckable(true);

    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Comma Seperated for bytes (no hex) or plain text"), this));
    edSrch = new QLineEdit(this);
    edSrch->setObjectName(QStringLiteral("edSrch"));
    row2->addWidget(edSrch);
    row2->addWidget(button("Search", QStringLiteral("Search"), &TDebuggerWindow::SearchClick));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->addLayout(row1);
    topLayout->addLayout(row2);

    debugscr = new TDebugSurface(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(93);
    Memo1->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(debugscr, 1);
    layout->addWidget(Memo1);
}

void TDebuggerWindow::PaintDebug()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || !isVisible())
        return;
    const std::string now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
    debugscr->SetTexts(
        FEmulator.Debugger.PaintDebug(machine->Memory(), machine->Screen(), now, FEmulator.Loop.Suspended()));
}

void TDebuggerWindow::AskBreakpoint()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Address (HEX)"), QStringLiteral("Value:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok)
        AddBreakpoint(text);
}

void TDebuggerWindow::AddBreakpoint(const QString& Text)
{
    bpnts->addItem(Text);
    bpnts->setCurrentIndex(bpnts->count() - 1);
    RefillBreakpoints();
}

void TDebuggerWindow::RemoveBreakpoint()
{
    if (bpnts->currentIndex() < 0)
        return;
    bpnts->removeItem(bpnts->currentIndex());
    RefillBreakpoints();
}

void TDebuggerWindow::RefillBreakpoints()
{
    std::vector<std::string> texts;
    for (int i = 0; i < bpnts->count(); ++i)
        texts.push_back(bpnts->itemText(i).toStdString());
    FEmulator.Debugger.SetBreakpoints(std::move(texts));
}

void TDebuggerWindow::DebugClick()
{
    if (TNBMachine* machine = FEmulator.Machine(); machine && FEmulator.Debugger.Debug(machine->Memory()))
        PaintDebug();
}

void TDebuggerWindow::ContinueClick()
{
    if (FEmulator.Debugger.Continue())
        PaintDebug();
}

void TDebuggerWindow::StepClick()
{
    if (TNBMachine* machine = FEmulator.Machine())
        FEmulator.Debugger.Step(machine->Memory());
}

void TDebuggerWindow::BackClick()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || !FEmulator.Debugger.Stepping())
        return;
    bool back = false;
    try {
        back = FEmulator.States.StepBack();
    } catch (const TStateError& e) {
        QMessageBox::warning(this, QStringLiteral("NewDebug"), QString::fromStdString(e.what()));
        return;
    }
    if (!back) {
        QMessageBox::information(this, QStringLiteral("NewDebug"),
                                 tr("No saved state is old enough to go back to (the ring keeps the last minute "
                                    "the machine ran, not stepped)."));
        return;
    }
    FEmulator.Debugger.ShowDisasm(machine->Memory());
    PaintDebug();
}

void TDebuggerWindow::StepRunClick()
{
    FEmulator.Debugger.ToggleStepRun();
    FStepRun->setChecked(FEmulator.Debugger.StepRun());
}

void TDebuggerWindow::StreamsClick()
{
    Memo1->clear();
    if (TNBMachine* machine = FEmulator.Machine()) {
        for (const std::string& line : TDebugger::Streams(machine->Memory()))
            Memo1->appendPlainText(QString::fromStdString(line));
    }
}

void TDebuggerWindow::SearchClick()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || edSrch->text().isEmpty())
        return;
    try {
        for (const std::string& line : TDebugger::Search(machine->Memory(), edSrch->text().toStdString()))
            Memo1->appendPlainText(QString::fromStdString(line));
    } catch (const std::invalid_argument& e) {
        QMessageBox::warning(this, QStringLiteral("NewDebug"), QString::fromStdString(e.what()));
    }
}

void TDebuggerWindow::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    RefillBreakpoints();
    FEmulator.Debugger.SetVisible(true);
    // A listing from the start, not only once stepping begins.
    if (TNBMachine* machine = FEmulator.Machine())
        FEmulator.Debugger.ShowDisasm(machine->Memory());
    PaintDebug();
}

void TDebuggerWindow::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    FEmulator.Debugger.SetVisible(false);
}

void TDebuggerWindow::closeEvent(QCloseEvent* Event)
{
    QWidget::closeEvent(Event);
    emit Closed();
}

void TDebuggerWindow::keyPressEvent(QKeyEvent* Event)
{
    const bool stepping = FEmulator.Debugger.Stepping();
    if (Event->key() == Qt::Key_F11 && !stepping)
        DebugClick();
    else if (Event->key() == Qt::Key_F9 && stepping)
        ContinueClick();
    else if (Event->key() == Qt::Key_F8 && stepping)
        StepClick();
    else
        QWidget::keyPressEvent(Event);
}

}  // namespace nb

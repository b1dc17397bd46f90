#include "gui/DisassemblerWindow.h"

#include "debug/DebugScreen.h"
#include "machine/Emulator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace nb {

namespace {

constexpr int RowHeight = 12;
const QString Caption = QStringLiteral("Z80 Disassembler");

QFont ListingFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// "$" then hexadecimal, or decimal.
std::optional<long> ParseNumber(const QString& Text)
{
    bool ok = false;
    const long value = Text.startsWith(QLatin1Char('$')) ? Text.mid(1).toLong(&ok, 16) : Text.toLong(&ok, 10);
    return ok && value >= 0 ? std::optional<long>(value) : std::nullopt;
}

QString Columns(const TString16& Line, int From, int Count)
{
    return QString::fromLatin1(Line.Text().substr(static_cast<size_t>(From - 1), static_cast<size_t>(Count)));
}

}  // namespace

TDisasmView::TDisasmView(TDisassemblerWindow& Owner)
    : QWidget(&Owner), FOwner(Owner)
{
    setObjectName(QStringLiteral("pbShow"));
}

void TDisasmView::paintEvent(QPaintEvent*)
{
    const TZ80Disassembler& listing = FOwner.FListing;
    if (listing.IsCleared())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont regular = ListingFont();
    QFont bold = regular;
    bold.setBold(true);
    const int ascent = QFontMetrics(regular).ascent();
    const int first = FOwner.sbShow->value();
    for (int k = 1; k <= FOwner.nCabe && first + k <= listing.nTotInstr; ++k) {
        const int line = first + k - 1;
        const TString16& text = listing.oStrings[static_cast<size_t>(line)];
        const int y = (k - 1) * RowHeight + ascent;
        painter.setFont(bold);
        painter.drawText(4, y, FOwner.Address(line));
        painter.setFont(regular);
        painter.drawText(40, y, Columns(text, 5, 16));
        painter.drawText(140, y, Columns(text, 21, 4));
        painter.drawText(180, y, FOwner.Instruction(line));
    }
}

void TDisasmView::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FOwner.Relayout();
}

TDisassemblerWindow::TDisassemblerWindow(TEmulator& Emulator, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint), FEmulator(Emulator)
{
    setObjectName(QStringLiteral("frmDisasm"));
    setWindowTitle(Caption);
    pbShow = new TDisasmView(*this);
    sbShow = new QScrollBar(Qt::Vertical, this);
    sbShow->setObjectName(QStringLiteral("sbShow"));
    connect(sbShow, &QScrollBar::valueChanged, pbShow, qOverload<>(&QWidget::update));

    auto edit = [this](const char* Name, const QString& Text) {
        auto* e = new QLineEdit(Text, this);
        e->setObjectName(QString::fromLatin1(Name));
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("$E000"));
    Edit2 = edit("Edit2", QStringLiteral("1000"));
    Edit3 = edit("Edit3", QStringLiteral("75"));
    Edit4 = edit("Edit4", QStringLiteral("15"));
    cbpAGES = new QComboBox(this);
    cbpAGES->setObjectName(QStringLiteral("cbpAGES"));
    connect(cbpAGES, &QComboBox::activated, this, [this](int Index) { ChoosePage(cbpAGES->itemText(Index).toInt()); });
    auto button = [this](const char* Name, const QString& Text, auto Handler) {
        auto* b = new QPushButton(Text, this);
        b->setObjectName(QString::fromLatin1(Name));
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start:"), Edit1);
    form->addRow(QStringLiteral("Length:"), Edit2);
    form->addRow(QStringLiteral("Page:"), cbpAGES);
    form->addRow(button("Button1", QStringLiteral("Disasm"), [this] { Button1Click(); }));
    form->addRow(QStringLiteral("Print Lines Per Page:"), Edit3);
    form->addRow(QStringLiteral("Space between lines"), Edit4);
    form->addRow(button("Button2", QStringLiteral("Print"), &TDisassemblerWindow::PrintClick));
    form->addRow(button("bbHide", QStringLiteral("Hide"), &QWidget::hide));

    auto* listing = new QHBoxLayout;
    listing->setSpacing(0);
    listing->addWidget(pbShow, 1);
    listing->addWidget(sbShow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(listing, 1);
    resize(386, 622);
    FillPages();
}

void TDisassemblerWindow::SetPos(int X, int Y, int W, int H)
{
    QRect g = geometry();
    if (X >= 0)
        g.moveLeft(X);
    if (Y >= 0)
        g.moveTop(Y);
    if (W >= 0)
        g.setWidth(W);
    if (H >= 0)
        g.setHeight(H);
    setGeometry(g);
}

void TDisassemblerWindow::FillPages()
{
    cbpAGES->clear();
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    for (int position = 0; position <= 255; ++position) {
        if (const PNBMemChip chip = machine->Memory().Chip(position))
            cbpAGES->addItem(QString::number(chip->Page));
    }
}

void TDisassemblerWindow::Relayout()
{
    nCabe = pbShow->height() / RowHeight;
    sbShow->setMinimum(0);
    sbShow->setPageStep(std::max(nCabe, 1));
    sbShow->setMaximum(std::max(FListing.nTotInstr - nCabe, 0));
    pbShow->update();
}

QString TDisassemblerWindow::Address(int Line) const
{
    const TString16& text = FListing.oStrings[static_cast<size_t>(Line)];
    const std::string offset(text.Text().substr(0, 4));
    if (!FBase)
        return QString::fromStdString(offset);
    return QString::fromStdString(Hex4(static_cast<unsigned>(*FBase + std::stoi(offset, nullptr, 16))));
}

QString TDisassemblerWindow::Instruction(int Line) const
{
    const TString16& text = FListing.oStrings[static_cast<size_t>(Line)];
    QString instruction = QString::fromLatin1(text.Text().substr(24));
    if (FBase) {
        const auto address = static_cast<uint16_t>(*FBase + std::stoi(std::string(text.Text().substr(0, 4)), nullptr, 16));
        if (const std::string* name = FEmulator.Debugger.Symbols().NameAt(address))
            instruction = QString::fromStdString(" " + *name + ":") + instruction;
    }
    return instruction;
}

bool TDisassemblerWindow::Button1Click()
{
    PageNo = -1;
    FBase.reset();
    FListing.ClearStruct();
    Relayout();
    const auto start = ParseNumber(Edit1->text());
    const auto length = ParseNumber(Edit2->text());
    QString problem;
    if (!start || !length)
        problem = tr("'%1' is not a number.").arg(!start ? Edit1->text() : Edit2->text());
    else if (*start > 0xFFFF)
        problem = tr("The start address %1 lies beyond FFFF.").arg(Edit1->text());
    else if (*start % PageSize + *length > PageSize)
        problem = tr("The range runs past the end of its 8K page.");
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, Caption, problem);
        return false;
    }
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return false;
    const PNBMemChip chip = machine->Memory().CurSlots[static_cast<size_t>(*start / PageSize)];
    if (!chip)
        return true;  // an empty slot: an empty listing
    const int offset = static_cast<int>(*start % PageSize);
    FBase = static_cast<uint16_t>(*start - offset);
    std::unique_ptr<QProgressDialog> progress;
    if (isVisible()) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Disasming ROMs...."), QString(), 0, 100, this);
        progress->setWindowModality(Qt::WindowModal);
        FListing.OnProgress = [&progress](int Percent) { progress->setValue(Percent); };
    }
    FListing.Disasm(chip->Memory, offset, offset + static_cast<int>(*length));
    FListing.OnProgress = nullptr;
    Relayout();
    return true;
}

bool TDisassemblerWindow::ChoosePage(int Page)
{
    TNBMachine* machine = FEmulator.Machine();
    const PNBMemChip chip = machine ? machine->Memory().Chip(Page) : nullptr;
    if (!chip) {
        QMessageBox::information(this, Caption, QStringLiteral("Not available"));
        return false;
    }
    PageNo = Page;
    FBase.reset();
    FListing.ClearStruct();
    FListing.Disasm(chip->Memory, 0, PageSize);
    sbShow->setValue(0);
    Relayout();
    return true;
}

void TDisassemblerWindow::Print(QPrinter& Printer)
{
    bool ok = false;
    int perPage = Edit3->text().toInt(&ok);
    if (!ok)
        perPage = 75;
    int spacing = Edit4->text().toInt(&ok);
    if (!ok)
        spacing = 15;
    Printer.setDocName(QStringLiteral("NewBrain Internal Disassembler"));
    QPainter painter;
    if (!painter.begin(&Printer)) {
        QMessageBox::warning(this, Caption, tr("The printer could not be started."));
        return;
    }
    painter.setFont(ListingFont());
    const int pitch = spacing + painter.fontMetrics().boundingRect(QStringLiteral("oOoO")).height();
    auto at = [&](int Position, const QString& Text) { painter.drawText(40, pitch * Position + 40, Text); };
    at(1, QStringLiteral("NewBrain Internal Disassembler"));
    int position = 5;
    if (PageNo == -1) {
        at(3, QStringLiteral("Starting Address : ") + Edit1->text());
        const auto length = ParseNumber(Edit2->text()).value_or(0);
        at(4, QStringLiteral("Length           : $") + QString::fromStdString(Hex4(static_cast<unsigned>(length))));
        position = 6;
    } else {
        at(3, QStringLiteral("Page NO:") + QString::number(PageNo));
    }
    for (int line = 0; line < FListing.nTotInstr; ++line) {
        const TString16& text = FListing.oStrings[static_cast<size_t>(line)];
        at(position, Address(line) + QString::fromLatin1(text.Text().substr(4, 20)) + Instruction(line));
        if (position > perPage) {
            Printer.newPage();
            position = 2;
        } else {
            ++position;
        }
    }
    painter.end();
}

void TDisassemblerWindow::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
}

}  // namespace nb

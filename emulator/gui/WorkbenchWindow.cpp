/*
 * Builds the workbench window and carries out the disassembler's commands, the status bar and the
 * closing. A listing starts from the page chosen in the combo box and two number fields: a reader
 * for that page feeds the disassembler, which fills FInstrs, and the page's comment file is then
 * loaded into it. The painted listing, the comment edits, the printer and the text file work from
 * that one list. Edits raise CommentsChanged, which makes the next listing or the closing write
 * the comments first. The data view needs no list: it keeps a reader and fetches bytes as it
 * paints.
 */
#include "gui/WorkbenchWindow.h"

#include "AsmFiles.h"
#include "DisasmListing.h"
#include "gui/GuiText.h"
#include "gui/WorkbenchViews.h"
#include "machine/Emulator.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace nb {

namespace {

QString Now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The unit name that heads printed output.
const QString UnitName = QStringLiteral("frmDisassembly");

}  // namespace

TWorkbenchWindow::TWorkbenchWindow(TEmulator& Emulator, TBreakPointList& Marks, std::filesystem::path Home, QWidget* Parent)
    : QMainWindow(Parent), FEmulator(Emulator), FMarks(Marks), FHome(std::move(Home))
{
    setObjectName(QStringLiteral("frmdis"));
    setWindowTitle(tr("Newbrain Internal Assembler / Disassembler"));
    // An accepted close deletes this object, so closeEvent must first have finished with
    // everything that still uses it.
    setAttribute(Qt::WA_DeleteOnClose);
    setDockOptions(QMainWindow::AnimatedDocks);

    FMainTabs = new QTabWidget(this);
    FMainTabs->addTab(CreateDisassemblerTab(), tr("Disassembler"));
    FMainTabs->addTab(CreateAssemblerTab(), tr("Assembler"));
    setCentralWidget(FMainTabs);

    for (size_t i = 0; i < FPanels.size(); ++i) {
        FPanels[i] = new QLabel(this);
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        statusBar()->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }
    SetPanel(0, tr("LINE:"));
    SetPanel(3, tr("ERRORS:") + QString::number(FErrors));
    statusBar()->installEventFilter(this);

    FAsm.AsmFolder = FHome / "ASM";
    std::error_code ignored;  // a folder that cannot be made shows when a file is written there
    std::filesystem::create_directories(FAsm.AsmFolder, ignored);
    FillPages();
    resize(1100, 700);
    OpenPort(QStringLiteral("COM1"), false);
}

TWorkbenchWindow::~TWorkbenchWindow()
{
    // Set here too, since a window can be deleted without passing through closeEvent.
    FLink.Closing = true;
}

void TWorkbenchWindow::DockWindow(QDockWidget& Window, QMainWindow& Home)
{
    FDocks.Lend(Window, Home);
}

QWidget* TWorkbenchWindow::CreateDisassemblerTab()
{
    auto* tab = new QWidget(this);
    auto* grid = new QGridLayout;
    const auto edit = [tab](const char* Name, const QString& Text) {
        auto* e = new QLineEdit(Text, tab);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMaximumWidth(90);
        return e;
    };
    const auto button = [this, tab](const char* Name, const QString& Caption, void (TWorkbenchWindow::*Handler)()) {
        auto* b = new QPushButton(Caption, tab);
        b->setObjectName(QString::fromLatin1(Name));
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };
    cbpAGES = new QComboBox(tab);
    cbpAGES->setObjectName(QStringLiteral("cbpAGES"));
    edPageLen = edit("edPageLen", QString());
    edPageLen->setReadOnly(true);
    edStAddr = edit("edStAddr", QStringLiteral("E000"));
    edLines = edit("edLines", QStringLiteral("1000"));
    Edit3 = edit("Edit3", QStringLiteral("72"));
    Edit4 = edit("Edit4", QStringLiteral("15"));
    int col = 0;
    const auto labelled = [&](const QString& Caption, QWidget* W) {
        grid->addWidget(new QLabel(Caption, tab), 0, col);
        grid->addWidget(W, 1, col++);
    };
    labelled(tr("Mem Page"), cbpAGES);
    labelled(tr("Page Len"), edPageLen);
    labelled(tr("Address"), edStAddr);
    labelled(tr("Bytes"), edLines);
    grid->addWidget(button("btDisassembly", tr("Disassembly"), &TWorkbenchWindow::DoDisassembly), 1, col++);
    grid->addWidget(button("btShowData", tr("Show Data"), &TWorkbenchWindow::DoDisasmData), 1, col++);
    labelled(tr("Print Lines Per Page:"), Edit3);
    labelled(tr("Space between lines:"), Edit4);
    grid->addWidget(button("btPrint", tr("Print"), &TWorkbenchWindow::PrintClick), 1, col++);
    grid->addWidget(button("btPrintFile", tr("Print to File (DisAsmPrint.txt)"), &TWorkbenchWindow::PrintToFileClick), 1, col++);
    grid->setColumnStretch(col, 1);

    sbShow = new QScrollBar(Qt::Vertical, tab);
    sbShow->setObjectName(QStringLiteral("sbShow"));
    // The value is the 1-based number of the top line, so the range starts at 1 even with nothing
    // listed.
    sbShow->setRange(1, 1);
    pbShow = new TListingView(FInstrs, FMarks, *sbShow, tab);
    pbShow->setObjectName(QStringLiteral("pbShow"));
    connect(pbShow, &TListingView::Pressed, this, &TWorkbenchWindow::ListingPressed);
    connect(pbShow, &TListingView::DoubleClicked, this, &TWorkbenchWindow::ListingDoubleClicked);
    sbData = new QScrollBar(Qt::Vertical, tab);
    sbData->setObjectName(QStringLiteral("sbData"));
    sbData->setRange(1, 1);
    pbData = new TDataView(*sbData, tab);
    pbData->setObjectName(QStringLiteral("pbData"));

    auto* views = new QHBoxLayout;
    views->addWidget(pbShow, 3);
    views->addWidget(sbShow);
    views->addWidget(pbData, 2);
    views->addWidget(sbData);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addLayout(views, 1);

    connect(cbpAGES, &QComboBox::currentIndexChanged, this, [this](int) {
        // The number before the underscore is the page: 5_NAME gives 5 and -1_NoPaging gives -1,
        // which stands for the address space as the CPU sees it.
        SelPage = cbpAGES->currentText().section(QLatin1Char('_'), 0, 0).toInt();
        edPageLen->setText(QString::number(PageLength(SelPage)));
    });
    return tab;
}

void TWorkbenchWindow::FillPages()
{
    // Without the block, clear() on a filled box would run its handler on empty text and set
    // SelPage to 0. The handler's work is therefore done by hand at the end.
    const QSignalBlocker block(cbpAGES);
    cbpAGES->clear();
    cbpAGES->addItem(QStringLiteral("-1_NoPaging"));
    if (TNBMachine* machine = FEmulator.Machine())
        for (int position = 0; position < 256; ++position)
            if (const PNBMemChip chip = machine->Memory().Chip(position))
                cbpAGES->addItem(QString::number(chip->Page) + QLatin1Char('_') + QString::fromStdString(chip->Name));
    cbpAGES->setCurrentIndex(0);
    SelPage = -1;
    edPageLen->setText(QString::number(PageLength(-1)));
}

TMemoryReader TWorkbenchWindow::Reader(int Page)
{
    // The machine is looked up at each read: a reset replaces it.
    return [this, Page](uint32_t Addr) -> std::optional<uint8_t> {
        TNBMachine* machine = FEmulator.Machine();
        if (!machine || Addr > 0xFFFF)
            return std::nullopt;
        TNBMemory& memory = machine->Memory();
        if (Page == -1) {
            // What the CPU would read, without the read's side effects.
            const PNBMemChip chip = memory.CurSlots[Addr >> 13];
            // The bits from 13 up select one of eight slots of 8K: E123 lies in slot 7. An empty
            // slot reads as FF, not as an absent byte.
            return chip ? chip->Memory[Addr & (PageSize - 1)] : uint8_t{0xFF};
        }
        // Offsets at or past the page's end count as absent, which is how the data view learns
        // where to stop.
        if (static_cast<int>(Addr) >= memory.GetPageLength(Page))
            return std::nullopt;
        return memory.GetDirectMem(Page, static_cast<int>(Addr));
    };
}

int TWorkbenchWindow::PageLength(int Page)
{
    TNBMachine* machine = FEmulator.Machine();
    if (Page == -1)
        return 0xFFFF;
    return machine ? machine->Memory().GetPageLength(Page) : 0;
}

void TWorkbenchWindow::SaveComments()
{
    try {
        // The nb:: is needed: inside the class the plain name finds this method, not the free
        // function.
        nb::SaveComments(FHome / CommentFileName(FListingPage), FInstrs);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
    }
}

void TWorkbenchWindow::DoDisassembly()
{
    // The edits live in FInstrs, so they must reach their file before Clear. FListingPage still
    // names the old page here; it changes only after both fields have been read as numbers.
    if (CommentsChanged)
        SaveComments();
    FInstrs.Clear();
    const std::optional<int32_t> start = ReadNumberField(edStAddr->text().toStdString());
    const std::optional<int32_t> length = ReadNumberField(edLines->text().toStdString());
    if (!start || !length) {
        ShowMessage(this, tr("'%1' is not a valid number").arg(!start ? edStAddr->text() : edLines->text()));
        pbShow->update();
        return;
    }
    FListingPage = SelPage;
    DisassembleRange(Reader(SelPage), *start, *length, FInstrs);
    SelectedLine = 0;
    pbShow->SelectedLine = 0;
    UpdateListingScroll();
    sbShow->setValue(1);
    const std::string name = CommentFileName(SelPage);
    bool found = false;
    try {
        found = LoadComments(FHome / name, FInstrs);
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        // A load that failed has been reported already; this keeps the message about an absent
        // file from following it.
        found = true;
    }
    if (!found)
        ShowMessage(this, tr("Debug File ") + QString::fromStdString((FHome / name).string()) + tr(" does not exists"));
    pbShow->update();
}

void TWorkbenchWindow::UpdateListingScroll()
{
    sbShow->setRange(1, std::max(1, FInstrs.Count() - pbShow->VisibleLines() + 5));
    sbShow->setPageStep(std::max(1, pbShow->VisibleLines()));
}

void TWorkbenchWindow::resizeEvent(QResizeEvent* Event)
{
    QMainWindow::resizeEvent(Event);
    // Qt may send a resize before the tabs exist; sbShow is null until then.
    if (sbShow)
        UpdateListingScroll();
}

void TWorkbenchWindow::ListingPressed(int Line, int X)
{
    if (Line < 1 || Line > FInstrs.Count())
        return;
    SelectedLine = Line;
    pbShow->SelectedLine = Line;
    // The same strip and the same 16-bit address as the view uses for the red dot, so the two must
    // change together.
    if (X < 15)
        FMarks.Toggle(static_cast<uint16_t>(FInstrs.GetInstr(Line).Addr));
    pbShow->update();
}

void TWorkbenchWindow::ListingDoubleClicked(int Line, int X)
{
    if (Line < 1 || Line > FInstrs.Count())
        return;
    TInstr& instr = FInstrs.GetInstr(Line);
    bool ok = false;
    // The hit zones are wider than the painted columns: 101 to 299 edits the label, even over the
    // bytes, and anything past 300 edits the comment, even over the instruction. Elsewhere ok
    // stays false and nothing is marked as changed.
    if (X > 100 && X < 300) {
        const QString text = QInputDialog::getText(this, tr("New Label"), tr("Label"), QLineEdit::Normal,
                                                   QString::fromStdString(instr.CommentsPre), &ok);
        if (ok)
            instr.CommentsPre = text.left(static_cast<int>(LabelMax)).toStdString();
    } else if (X > 300) {
        const QString text = QInputDialog::getText(this, tr("New Comment"), tr("Comment Line"), QLineEdit::Normal,
                                                   QString::fromStdString(instr.Comments), &ok);
        if (ok)
            instr.Comments = text.left(static_cast<int>(CommentMax)).toStdString();
    }
    if (ok) {
        CommentsChanged = true;
        pbShow->update();
    }
}

void TWorkbenchWindow::DoDisasmData()
{
    const std::optional<int32_t> start = ReadNumberField(edStAddr->text().toStdString());
    if (!start) {
        ShowMessage(this, tr("'%1' is not a valid number").arg(edStAddr->text()));
        return;
    }
    DatPage = SelPage;
    // Bytes left from the start to the end: a page of 8192 with a start of 8000 leaves 192, while
    // a start of 8192 leaves 0 and is refused.
    const int32_t length = (SelPage == -1 ? 0xFFFF : PageLength(SelPage)) - *start;
    if (length <= 0) {
        ShowMessage(this, tr("Error in offset please retry"));
        return;
    }
    // The view keeps the reader, not a copy of the bytes, so a repaint shows memory as it is then;
    // the listing shows the bytes stored when it was disassembled.
    pbData->Read = Reader(SelPage);
    pbData->DatAddr = *start;
    pbData->DatLen = length;
    pbData->Filled = true;
    pbData->SelectedRow = -1;
    // A provisional upper limit: the view's next paint knows its row width and sets the real
    // maximum.
    sbData->setRange(1, std::max(1, length));
    sbData->setValue(1);
    pbData->update();
}

std::vector<std::string> TWorkbenchWindow::HeaderLines() const
{
    // Called while printing, so a field that is no number counts as 0 instead of raising a
    // message.
    const int32_t start = ReadNumberField(edStAddr->text().toStdString()).value_or(0);
    const int32_t bytes = ReadNumberField(edLines->text().toStdString()).value_or(0);
    return ListingHeaderLines(edStAddr->text().toStdString(), start, FInstrs.Count(), edLines->text().toStdString(),
                              bytes);
}

bool TWorkbenchWindow::BeginPrinting(QPainter& Painter, QPrinter& Printer)
{
    if (!Painter.begin(&Printer)) {
        ShowMessage(this, tr("The printer cannot be opened"));
        return false;
    }
    // The font is set after begin, which resets the painter to its defaults.
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    Painter.setFont(font);
    return true;
}

void TWorkbenchWindow::DoDisAsmPrint(QPrinter& Printer)
{
    bool ok = false;
    int asked = Edit3->text().toInt(&ok);
    if (!ok)
        asked = 70;
    int spacing = Edit4->text().toInt(&ok);
    if (!ok)
        spacing = 15;
    const QString title = UnitName + QLatin1Char(' ') + Now();
    // The name must be set before printing begins to apply to this job.
    Printer.setDocName(title);
    QPainter p;
    if (!BeginPrinting(p, Printer))
        return;
    // Measured for the printer, whose resolution differs from the screen's.
    const QFontMetrics metrics(p.font(), &Printer);
    // Distance between baselines in printer pixels: a text height of 60 with a spacing of 15 gives
    // 75, so the line at position 10 is drawn at 790.
    const int pitch = metrics.boundingRect(QStringLiteral("oOoO")).height() + spacing;
    const int perPage = PrintLinesPerPage(asked, p.viewport().height(), pitch);
    Edit3->setText(QString::number(perPage));
    const std::vector<TPrintPage> pages = PrintLayout(title.toStdString(), HeaderLines(), FInstrs, perPage);
    for (size_t page = 0; page < pages.size(); ++page) {
        // The painter's begin has already opened the first page.
        if (page > 0)
            Printer.newPage();
        for (const TPrintLine& line : pages[page]) {
            const QString text = QString::fromLatin1(line.Text.c_str());
            const int y = pitch * line.Position + 40;
            if (line.Inverted) {
                // y is the text's baseline, so the box starts one ascent higher.
                const QRect box(40, y - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
                p.fillRect(box, Qt::black);
                p.setPen(Qt::white);
            }
            p.drawText(40, y, text);
            p.setPen(Qt::black);
        }
    }
    p.end();
}

void TWorkbenchWindow::PrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        DoDisAsmPrint(printer);
}

void TWorkbenchWindow::PrintToFileClick()
{
    const std::filesystem::path file = FHome / "DisAsmPrint.txt";
    // A notice only: the file is written whatever the user does.
    if (std::filesystem::exists(file))
        ShowMessage(this, tr("File ") + QStringLiteral("DisAsmPrint.txt") + tr(" will be rewritten."));
    if (!asmfiles::WriteFileAtomically(file, DisAsmPrintText(Now().toStdString(), HeaderLines(), FInstrs)))
        ShowMessage(this, tr("Cannot write ") + QString::fromStdString(file.string()));
}

void TWorkbenchWindow::WithEmulationSuspended(const std::function<void()>& Work)
{
    // Read before suspending. A nested call finds the emulation suspended and leaves it so, and
    // the outermost one resumes it.
    const bool wasSuspended = FEmulator.Loop.Suspended();
    FEmulator.Loop.SuspendEmul();
    Work();
    if (!wasSuspended)
        FEmulator.Loop.ResumeEmul();
}

void TWorkbenchWindow::SetPanel(int Panel, const QString& Text)
{
    FPanels[static_cast<size_t>(Panel)]->setText(Text);
}

QString TWorkbenchWindow::PanelText(int Panel) const
{
    return FPanels[static_cast<size_t>(Panel)]->text();
}

void TWorkbenchWindow::closeEvent(QCloseEvent* Event)
{
    FLink.Closing = true;
    if (FLink.Busy()) {
        // A transfer runs further down this thread's stack: close once it has ended.
        Event->ignore();
        // Nothing has been saved or closed yet, so the retry goes through the whole method again.
        // With this as its context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(10, this, &QWidget::close);
        return;
    }
    if (CommentsChanged)
        SaveComments();
    FPort.Close();
    if (FCapture)
        FCapture->close();
    // Lent windows go back before the close is accepted, since Qt deletes a widget's children with
    // it.
    FDocks.ReturnAll();
    Event->accept();
}

bool TWorkbenchWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == statusBar() && Event->type() == QEvent::MouseButtonDblClick) {
        FSourceName.clear();
        FObjectName.clear();
        SetPanel(2, tr("<no filename>"));
        // True ends the handling of the double click here; other events go on to the base class.
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

}  // namespace nb

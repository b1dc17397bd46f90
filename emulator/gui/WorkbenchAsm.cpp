// The workbench's "Assembler" tab: sources and projects, compiling, and the object's outputs.
#include "gui/WorkbenchWindow.h"

#include "AsmFiles.h"
#include "AsmText.h"
#include "ObjectOutput.h"
#include "gui/GuiText.h"
#include "machine/Emulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace nb {

namespace {

// Takes assembly text from an editor page to object code, and from there to the machine's memory
// or to files. CompileClick compiles the Source page, or links the files listed on the Project
// page, and leaves the outcome in FCompiler or FLinker with the error count in FErrors. The output
// commands reach that outcome through Result() and are held back by CheckResult() until a compile
// has ended without errors. ActMem keeps the last text page shown, for the line panel and
// printing. Loading a source sets the names that saving and object output then use without asking.
const QString SourceFilter = QStringLiteral(
    "Valid Files (*.S* *.Src *.Asm *.zsm);;*.S* (*.S*);;*.Src (*.Src);;*.Asm (*.Asm);;*.ZSM (*.zsm);;*.* (*)");
const QString ProjectFilter = QStringLiteral("*.PRJ (*.prj *.PRJ)");

std::filesystem::path PathOf(const QString& Name)
{
    return std::filesystem::path(Name.toStdString());
}

// Text goes out as UTF-8, which is what toStdString gives. False means that the file could not be
// written; callers report it.
bool WriteText(const QString& Name, const QString& Text)
{
    return asmfiles::WriteFileAtomically(PathOf(Name), Text.toStdString());
}

}  // namespace

// Builds the button row and the pages, and through CreateLinkTab also the "Send to Z80" page. That
// page's Edit1 has to exist before the first compile, because CompilerMessage writes the start
// address into it.
QWidget* TWorkbenchWindow::CreateAssemblerTab()
{
    auto* tab = new QWidget(this);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* Name, const QString& Caption, void (TWorkbenchWindow::*Handler)()) {
        auto* b = new QPushButton(Caption, tab);
        b->setObjectName(QString::fromLatin1(Name));
        connect(b, &QPushButton::clicked, this, Handler);
        buttons->addWidget(b);
    };
    button("btLoad", tr("Load Assembly File"), &TWorkbenchWindow::LoadClick);
    button("btSave", tr("Save Assembly File"), &TWorkbenchWindow::SaveClick);
    button("btPrintMemo", tr("Print to Default Windows Printer"), &TWorkbenchWindow::PrintMemoClick);
    button("btCompile", tr("Compile"), &TWorkbenchWindow::CompileClick);
    button("btPutMemory", tr("Put Object in Memory"), &TWorkbenchWindow::PutObjectInMemoryClick);
    button("btPutFile", tr("Put Object in File"), &TWorkbenchWindow::PutObjectInFileClick);
    button("btPatch", tr("Create Patch File"), &TWorkbenchWindow::CreatePatchFileClick);
    chkZeroes = new QCheckBox(tr("ZEROES ON FILE"), tab);
    chkZeroes->setObjectName(QStringLiteral("chkZeroes"));
    chkZeroes->setToolTip(tr("When saving to file zeroes are put until the memory address reached"));
    buttons->addWidget(chkZeroes);
    buttons->addWidget(new QLabel(tr("Label:"), tab));
    cbLabels = new QComboBox(tab);
    cbLabels->setObjectName(QStringLiteral("cbLabels"));
    cbLabels->setMinimumWidth(100);
    buttons->addWidget(cbLabels);
    lbLabelValue = new QLabel(tab);
    lbLabelValue->setObjectName(QStringLiteral("lbLabelValue"));
    buttons->addWidget(lbLabelValue);
    buttons->addStretch(1);
    connect(cbLabels, &QComboBox::activated, this, &TWorkbenchWindow::LabelChosen);

    FAsmTabs = new QTabWidget(tab);
    // Every text page reports its cursor moves to UpdateLinePanel, which reads ActMem and not the
    // sender. ActMem can still be null while the pages are being built, hence the test there.
    const auto memo = [&](const char* Name, const QString& Caption, bool ReadOnly) {
        auto* m = new QPlainTextEdit(tab);
        m->setObjectName(QString::fromLatin1(Name));
        m->setReadOnly(ReadOnly);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont font(QStringLiteral("Courier New"), 10);
        font.setStyleHint(QFont::TypeWriter);
        m->setFont(font);
        FAsmTabs->addTab(m, Caption);
        connect(m, &QPlainTextEdit::cursorPositionChanged, this, &TWorkbenchWindow::UpdateLinePanel);
        return m;
    };
    ProjText = memo("ProjText", tr("Project"), false);
    asmText = memo("asmText", tr("Source"), false);
    BinText = memo("BinText", tr("Compiled (Binary)"), true);
    memLabels = memo("memLabels", tr("Symbols"), false);
    GlobLabels = memo("GlobLabels", tr("Global Symbols"), false);
    memMessages = memo("memMessages", tr("Messages"), false);
    memErrors = memo("memErrors", tr("Errors"), false);
    FAsmTabs->addTab(CreateLinkTab(), tr("Send to Z80"));
    FAsmTabs->setCurrentWidget(asmText);
    // Set by hand because the currentChanged handler is connected only below, so choosing the
    // Source page here does not reach it.
    ActMem = asmText;
    // The "Send to Z80" page is no QPlainTextEdit, so the cast gives null and ActMem stays on the
    // text page shown before it. Printing and the line panel go on working with that page.
    connect(FAsmTabs, &QTabWidget::currentChanged, this, [this](int) {
        if (auto* m = qobject_cast<QPlainTextEdit*>(FAsmTabs->currentWidget()))
            ActMem = m;
        UpdateLinePanel();
    });

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(buttons);
    layout->addWidget(FAsmTabs, 1);
    return tab;
}

// An empty document still has one block, so the test is for more than one. A Project page with a
// single line and no line break after it does not count as a project, and CompileClick then takes
// the Source page.
bool TWorkbenchWindow::IsProject() const
{
    return ProjText->document()->blockCount() > 1;
}

void TWorkbenchWindow::UpdateLinePanel()
{
    if (!ActMem || !FPanels[1])
        return;
    SetPanel(1, QString::asprintf("%5d / %5d", ActMem->textCursor().blockNumber() + 1,
                                  ActMem->document()->blockCount() + 1));
}

// Brings up the assembler's main tab as well as the page, so results show even when another main
// tab was in front. The page change also moves ActMem to Memo through the currentChanged handler.
void TWorkbenchWindow::ShowTab(QWidget* Memo)
{
    FMainTabs->setCurrentIndex(1);
    FAsmTabs->setCurrentWidget(Memo);
}

void TWorkbenchWindow::LoadClick()
{
    const bool project = FAsmTabs->currentWidget() == ProjText;
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Open Assembly Source"), QString::fromStdString(FAsm.AsmFolder.string()),
                                     project ? ProjectFilter : SourceFilter);
    if (!name.isEmpty())
        LoadAssemblyFile(name);
}

// The page in front decides where the text goes: into the project list when that is the Project
// page, otherwise into the source. A file that cannot be read leaves texts and names as they were.
void TWorkbenchWindow::LoadAssemblyFile(const QString& Name)
{
    const std::optional<std::string> text = asmfiles::ReadTextFile(PathOf(Name));
    if (!text) {
        ShowMessage(this, tr("Cannot read ") + Name);
        return;
    }
    // CompileClick resolves a project's entries against this folder, so loading a source from
    // elsewhere moves the base of the next link too.
    FLastFolder = QFileInfo(Name).absolutePath();
    if (FAsmTabs->currentWidget() == ProjText) {
        ProjText->setPlainText(QString::fromStdString(*text));
    } else {
        asmText->setPlainText(QString::fromStdString(*text));
        // Emptying the project list makes IsProject() false, so the next compile takes the source
        // just loaded and not an older project.
        ProjText->clear();
        FSourceName = Name;
        const QFileInfo info(Name);
        // The object's name follows from the source's: /work/demo.asm gives /work/demo.bin. With
        // it set, PutObjectInFileClick asks for no name. Only the last extension is dropped, so
        // demo.v2.asm gives demo.v2.bin.
        FObjectName = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bin");
        ShowTab(asmText);
    }
    SetPanel(2, FSourceName);
}

void TWorkbenchWindow::SaveClick()
{
    const bool project = FAsmTabs->currentWidget() == ProjText;
    // FSourceName belongs to the source alone. A project therefore starts with an empty name and
    // asks on each save, while a source asks only until it has a name.
    QString name = project ? QString() : FSourceName;
    if (name.isEmpty())
        name = QFileDialog::getSaveFileName(this, tr("Save Assembly Source"),
                                            QString::fromStdString(FAsm.AsmFolder.string()),
                                            project ? ProjectFilter : SourceFilter);
    if (!name.isEmpty())
        SaveAssemblyFile(name);
}

void TWorkbenchWindow::SaveAssemblyFile(const QString& Name)
{
    const bool project = FAsmTabs->currentWidget() == ProjText;
    if (!WriteText(Name, (project ? ProjText : asmText)->toPlainText())) {
        ShowMessage(this, tr("Cannot write ") + Name);
        return;
    }
    // Reached only after a successful write, so a failed save keeps the earlier name. A project's
    // name is not kept, or the next source save would overwrite the project file.
    if (!project)
        FSourceName = Name;
    SetPanel(2, FSourceName);
}

// Prints the page in ActMem below a heading with its tab caption, one text line per printed line.
// Long lines are not wrapped.
void TWorkbenchWindow::PrintMemo(QPrinter& Printer)
{
    QPainter p;
    if (!BeginPrinting(p, Printer))
        return;
    // Measured against the printer, because its resolution differs from the screen's and y counts
    // in its units.
    const QFontMetrics metrics(p.font(), &Printer);
    const QString rule(59, QLatin1Char('-'));
    QStringList lines = {rule, QString(6, QLatin1Char(' ')) + QStringLiteral("frmDisassembly") + QString(14, QLatin1Char(' ')) + FAsmTabs->tabText(FAsmTabs->indexOf(ActMem)),
                         rule, QString()};
    lines += ActMem->toPlainText().split(QLatin1Char('\n'));
    int y = metrics.height();
    for (const QString& line : lines) {
        // y is a text baseline, so a page starts one line height down. With a height of 20 on a
        // page of 100, lines land at 20, 40, 60 and 80; at 100 the sum is 120, and a new page
        // begins at 20.
        if (y + metrics.height() > p.viewport().height()) {
            Printer.newPage();
            y = metrics.height();
        }
        p.drawText(0, y, line);
        y += metrics.height();
    }
    p.end();
}

void TWorkbenchWindow::PrintMemoClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintMemo(printer);
}

// Receives the messages of a single compile, of each project file and of the linker. It copies
// them to the Messages page, and to the Errors page as well when the sender is in its error state.
void TWorkbenchWindow::CompilerMessage(TCompiledList& Sender, const std::string& Mes)
{
    // While the list holds just one item, that item's address is the program's start, and it
    // becomes the address for the "Send to Z80" commands. Address 28672 shows as 28672 with the
    // tooltip 7000h.
    if (Sender.Items().size() == 1) {
        const int32_t addr = Sender.Items().front()->Addr;
        Edit1->setText(QString::number(addr));
        Edit1->setToolTip(QString::fromStdString(asmtext::Hex4(addr)) + QLatin1Char('h'));
    }
    QString text = QString::fromStdString(Mes);
    // A message that starts with three tabs loses one of them. In a project it also goes without
    // the file name suffix.
    const bool tabbed = text.startsWith(QStringLiteral("\t\t\t"));
    if (tabbed)
        text.remove(0, 1);
    if (IsProject()) {
        // OnBeforeCompile raises this flag for each file. The heading is written with the file's
        // first message, so a file without messages gets no heading.
        if (fisNewfile) {
            const QString rule(43, QLatin1Char('-'));
            for (const QString& line : {QString(), QString(), QString(), rule,
                                        QString(15, QLatin1Char(' ')) + CurFile + QString(17, QLatin1Char(' ')), rule,
                                        QString()})
                memMessages->appendPlainText(line);
            fisNewfile = false;
        }
        if (!tabbed)
            text += QStringLiteral("   [") + CurFile + QLatin1Char(']');
    }
    memMessages->appendPlainText(text);
    if (Sender.ISError())
        memErrors->appendPlainText(text);
    UpdateLinePanel();
    // FErrors stays 0 until the compile has ended, so the running figure is the sender's own count
    // and nothing is counted twice.
    SetPanel(3, tr("ERRORS:") + QString::number(FErrors + Sender.Errors()));
}

void TWorkbenchWindow::CompileClick()
{
    memMessages->clear();
    memErrors->clear();
    ShowTab(memMessages);
    // Both results are dropped first, so at most one is set afterwards. Result() relies on this,
    // since it looks at FLinker before FCompiler.
    FCompiler.reset();
    FLinker.reset();
    FErrors = 0;
    const auto message = [this](TCompiledList& Sender, const std::string& Mes) { CompilerMessage(Sender, Mes); };
    if (!IsProject()) {
        // The label tables live in FAsm and outlast a compile, so they are emptied here to keep
        // the previous source's names out of this one.
        FAsm.LocalLabels.Clear();
        FAsm.GlobalTable.Clear();
        FCompiler = std::make_unique<TCompiledList>(FAsm);
        FCompiler->OnCompileMessage = message;
        FCompiler->MakeAbsolute(0);
        FCompiler->Compile2(asmText->toPlainText().toStdString());
        memLabels->setPlainText(QString::fromStdString(FAsm.LocalLabels.Text()));
        GlobLabels->setPlainText(QString::fromStdString(FAsm.GlobalTable.Text()));
        BinText->setPlainText(QString::fromStdString(FCompiler->getcompilationastext()));
        FErrors = FCompiler->Errors();
    } else {
        FLinker = std::make_unique<TProjectLinker>(FAsm);
        // The handler is stored in the linker, which outlives this call, so message is captured by
        // copy. CurFile and fisNewfile are set here before the file's compiler can report, because
        // CompilerMessage takes the heading and the suffix from them.
        FLinker->OnBeforeCompile = [this, message](TAsmFile* File, const std::string& Name) {
            SetPanel(2, tr("Now Compiling file ") + QString::fromStdString(Name));
            ShowTab(memMessages);
            CurFile = QString::fromStdString(Name);
            fisNewfile = true;
            if (File)
                File->Compiler.OnCompileMessage = message;
        };
        FLinker->OnLinkMessage = message;
        std::string entries;
        // Blank lines are skipped and each entry ends with a comma: the lines "a.asm", "" and "
        // b.asm " become "a.asm,b.asm,".
        for (const QString& line : ProjText->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                entries += line.trimmed().toStdString() + ",";
        const QString folder = FLastFolder.isEmpty() ? QString::fromStdString(FAsm.AsmFolder.string()) : FLastFolder;
        try {
            FLinker->DoLink(entries, PathOf(folder));
        } catch (const TLinkError& e) {
            // With the linker gone and FCompiler already reset, Result() is null, so the output
            // commands do nothing after a link that failed this way.
            FLinker.reset();
            SetPanel(2, tr("ERRORS DETECTED !!! "));
            ShowMessage(this, QString::fromStdString(e.what()));
            return;
        }
        GlobLabels->setPlainText(QString::fromStdString(FAsm.GlobalTable.Text()));
        // These lines are added even when the link has no errors, so the Errors page is never
        // empty after a finished link.
        for (const QString& line : {QString(), QString(), QStringLiteral("--------------------------"),
                                    QStringLiteral("PASS 3 WARNINGS - LINKING"),
                                    QStringLiteral("--------------------------"), QString(),
                                    QString::fromStdString(FLinker->GetLinkResult())})
            memErrors->appendPlainText(line);
        FErrors = FLinker->FinalCompiler->Errors();
        BinText->setPlainText(QString::fromStdString(FLinker->FinalCompiler->getcompilationastext()));
        SetPanel(2, FErrors > 0 ? tr("ERRORS DETECTED !!! ") : tr("Project Link Has Ended !!! "));
    }
    ShowTab(FErrors == 0 ? BinText : memErrors);
    FillLabels();
    SetPanel(3, tr("ERRORS:") + QString::number(FErrors));
}

void TWorkbenchWindow::FillLabels()
{
    // LabelChosen looks the name up again by its text, so both methods have to choose the table by
    // the same rule.
    const TLabelTable& table = IsProject() ? FAsm.GlobalTable : FAsm.LocalLabels;
    cbLabels->clear();
    for (size_t i = 0; i < table.Count(); ++i)
        cbLabels->addItem(QString::fromStdString(table.Name(i)));
}

void TWorkbenchWindow::LabelChosen(int Index)
{
    const TLabelTable& table = IsProject() ? FAsm.GlobalTable : FAsm.LocalLabels;
    const int32_t value = table.GetLabel(cbLabels->itemText(Index).toStdString());
    lbLabelValue->setText(QString::number(value) + QStringLiteral(" (") +
                          QString::fromStdString(asmtext::Hex4(value)) + QStringLiteral("h)"));
}

const TCompiledList* TWorkbenchWindow::Result() const
{
    if (FLinker)
        return FLinker->FinalCompiler.get();
    return FCompiler.get();
}

// Guards each output command. Without any result it returns false silently; with errors it also
// tells the user. After true, Result() can be dereferenced.
bool TWorkbenchWindow::CheckResult()
{
    if (!Result())
        return false;
    if (FErrors > 0 || Result()->ErrorsFound()) {
        ShowMessage(this, tr("Errors were found!!"));
        return false;
    }
    return true;
}

void TWorkbenchWindow::PutObjectInMemoryClick()
{
    if (!CheckResult())
        return;
    TNBMachine* machine = FEmulator.Machine();
    if (!machine) {
        ShowMessage(this, tr("Start the emulation first"));
        return;
    }
    // A machine with a disk is taken as running CP/M, which lowers the first address that may be
    // written. Bytes below the limit are skipped and counted, and the message then gives the
    // reason that fits the configuration.
    const bool cpm = machine->Disk() != nullptr;
    const int32_t lowest = cpm ? LowestCpmPutAddress : LowestPutAddress;
    TObjectPut put;
    WithEmulationSuspended([&] {
        put = PutObjectInMemory(*Result(), lowest, [machine](uint16_t A, uint8_t B) { machine->Memory().SetRom(A, B); });
    });
    QString text = QString::number(put.Put) + tr(" bytes put in memory!!!");
    if (put.Skipped > 0) {
        text += QLatin1Char('\n') + tr("%1 bytes for addresses below %2h were not put: ")
                                        .arg(put.Skipped)
                                        .arg(QString::fromStdString(asmtext::Hex4(lowest)));
        text += cpm ? tr("CP/M keeps its page zero there (its jumps, the FCB and the command line).")
                    : tr("the NewBrain's operating system keeps its variables and stack there. "
                         "Under the disk configuration (CP/M) programs from 0100h are put.");
    }
    ShowMessage(this, text);
}

void TWorkbenchWindow::PutObjectInFileClick()
{
    if (!CheckResult())
        return;
    QString name = FObjectName;
    if (name.isEmpty())
        name = QFileDialog::getSaveFileName(this, tr("Put Object in File"), QString::fromStdString(FAsm.AsmFolder.string()),
                                            QStringLiteral("*.bin (*.bin);;*.hex (*.hex)"));
    if (!name.isEmpty())
        PutObjectInFile(name);
}

// Writes the object and its companions beside it: for demo.bin these are demo.txt, demo.GSYM,
// demo.BLST and, if the Errors page has text, demo.ERR. The check is repeated because the method
// can be called without the click handler.
void TWorkbenchWindow::PutObjectInFile(const QString& Name)
{
    if (!CheckResult())
        return;
    // Remembered before writing, so the next put goes to the same name without a dialog, even if
    // this one fails.
    FObjectName = Name;
    const QFileInfo info(Name);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    size_t count = 0;
    bool ok = true;
    WithEmulationSuspended([&] {
        const std::vector<uint8_t> bytes = ObjectFileBytes(*Result(), chkZeroes->isChecked());
        count = bytes.size();
        // The && chain stops at the first file that fails; those written before it stay. The
        // symbol file takes the Global Symbols page as it stands, including edits made by hand.
        ok = asmfiles::WriteFileAtomically(PathOf(Name), std::string(bytes.begin(), bytes.end())) &&
             asmfiles::WriteFileAtomically(PathOf(stem + QStringLiteral(".txt")),
                                           BasicLoader(FirstAddress(*Result()), AssembledBytes(*Result()))) &&
             WriteText(stem + QStringLiteral(".GSYM"), GlobLabels->toPlainText()) &&
             WriteText(stem + QStringLiteral(".BLST"), BinText->toPlainText()) &&
             (memErrors->toPlainText().isEmpty() || WriteText(stem + QStringLiteral(".ERR"), memErrors->toPlainText()));
    });
    if (!ok) {
        ShowMessage(this, tr("Cannot write ") + Name);
        return;
    }
    ShowMessage(this, QString::number(count) + tr(" bytes put in file!!!"));
}

void TWorkbenchWindow::CreatePatchFileClick()
{
    if (!CheckResult())
        return;
    bool ok = true;
    // The name is fixed, so each patch takes the place of the one before. Result() is read while
    // the emulation is suspended, as in the other output commands.
    WithEmulationSuspended([&] { ok = asmfiles::WriteFileAtomically(FHome / "PATCH.txt", PatchText(*Result())); });
    ShowMessage(this, ok ? tr("PATCH FILE CREATED!!!") : tr("Cannot write PATCH.txt"));
}

}  // namespace nb

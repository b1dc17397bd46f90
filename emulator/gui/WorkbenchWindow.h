// The assembler/disassembler workbench "Newbrain Internal Assembler / Disassembler".
//
// "Disassembler": a range of memory (the address space as the CPU sees it, or one page) as an
// annotated listing with labels, comments and breakpoint marks, kept per page in ".dbg" files in
// the program folder; a data view; printing and "DisAsmPrint.txt". "Assembler": sources and
// projects in the "ASM" folder, compiled with the emulator's assembler, and the object put into
// memory, into a file with a BASIC loader, into "PATCH.txt", or sent to a real Z80 over the
// "Send to Z80" tab's serial port. A dock strip on the left holds the CPU and OS windows.
//
// WorkbenchWindow.cpp holds the window and the disassembler, WorkbenchAsm.cpp the assembler tab and
// WorkbenchLink.cpp the "Send to Z80" tab. The rules behind them are in the disasm library.
#pragma once

#include "AsmContext.h"
#include "CompiledList.h"
#include "gui/DockShuttle.h"
#include "InstrList.h"
#include "LinkSerialPort.h"
#include "ProjectLinker.h"
#include "Z80Link.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <filesystem>
#include <memory>

class QCheckBox;
class QComboBox;
class QDockWidget;
class QFile;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPainter;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;

namespace nb {

class TDataView;
class TEmulator;
class TListingView;

class TWorkbenchWindow : public QMainWindow {
    Q_OBJECT
public:
    // Home: the program folder (comment files, "ASM", the files the commands write).
    TWorkbenchWindow(TEmulator& Emulator, TBreakPointList& Marks, std::filesystem::path Home, QWidget* Parent = nullptr);
    ~TWorkbenchWindow() override;

    // Borrows the CPU or OS window from Home, the main window that owns it, into the strip on the
    // left; the user may drag it back and forth, and it goes home when the workbench closes.
    void DockWindow(QDockWidget& Window, QMainWindow& Home);

    // Disassembler tab.
    void DoDisassembly();
    void DoDisasmData();
    void DoDisAsmPrint(QPrinter& Printer);
    void PrintClick();
    void PrintToFileClick();
    void SaveComments();
    void ListingPressed(int Line, int X);
    void ListingDoubleClicked(int Line, int X);
    const TInstrList& Instructions() const { return FInstrs; }

    // Assembler tab.
    bool IsProject() const;
    void LoadAssemblyFile(const QString& Name);
    void LoadClick();
    void SaveClick();
    void SaveAssemblyFile(const QString& Name);
    void CompileClick();
    void PutObjectInMemoryClick();
    void PutObjectInFile(const QString& Name);
    void PutObjectInFileClick();
    void CreatePatchFileClick();
    void PrintMemo(QPrinter& Printer);
    void PrintMemoClick();
    int Errors() const { return FErrors; }

    // "Send to Z80" tab.
    TZ80Link& Link() { return FLink; }
    TLinkSerialPort& Port() { return FPort; }
    void OpenPort(const QString& Name, bool HardwareFlow);
    void SendProgramClick();
    void ExecuteClick();
    void SendByteClick();
    void SendCharsClick();
    void SendBasicFile(const QString& Name);
    void SendBasicFileClick();
    void TestCommClick();
    void TestRecvClick();
    void GetDataClick();
    void SetupComClick();
    void FlowClick(bool HardwareFlow);
    void StopClick();
    void AbortClick() { FLink.Abort(); }

    // Status bar panels 0..3.
    QString PanelText(int Panel) const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Starts a print job in Courier New; false, with a message, when the printer cannot be opened.
    bool BeginPrinting(QPainter& Painter, QPrinter& Printer);
    QWidget* CreateDisassemblerTab();
    QWidget* CreateAssemblerTab();
    QWidget* CreateLinkTab();
    void FillPages();
    TMemoryReader Reader(int Page);
    int PageLength(int Page);
    std::vector<std::string> HeaderLines() const;
    void UpdateListingScroll();
    void SetPanel(int Panel, const QString& Text);
    void UpdateLinePanel();
    void ShowTab(QWidget* Memo);
    // The assembled result; null before a compile.
    const TCompiledList* Result() const;
    bool CheckResult();
    void CompilerMessage(TCompiledList& Sender, const std::string& Mes);
    void FillLabels();
    void LabelChosen(int Index);
    // Suspends the emulation for a write and resumes it only when it was running.
    void WithEmulationSuspended(const std::function<void()>& Work);
    // Link helpers.
    void PortBytesArrived();
    void RefreshLights();
    void SetTerminal(bool On);
    void WriteResult(const char* FileName, const std::vector<std::string>& Lines);
    void LinkProgress(int Done, int Total);
    // The number in Field (see LinkNumber); nullopt, with a message naming What, when it is none.
    std::optional<uint16_t> LinkField(const QLineEdit& Field, const QString& What, uint32_t Max);

    TEmulator& FEmulator;
    TBreakPointList& FMarks;
    std::filesystem::path FHome;
    TInstrList FInstrs;
    // The page FInstrs was listed from: its comments belong in that page's file,
    // whichever page "Mem Page" shows now.
    int FListingPage = -1;
    TDockShuttle FDocks{*this};

public:
    // Window state, as the workbench's commands use it.
    int SelPage = -1;
    int SelectedLine = 0;
    bool CommentsChanged = false;
    int DatPage = -2;
    QString CurFile;
    bool fisNewfile = false;

private:
    int FErrors = 0;
    TAsmContext FAsm;
    std::unique_ptr<TCompiledList> FCompiler;
    std::unique_ptr<TProjectLinker> FLinker;
    QString FSourceName;
    QString FObjectName;
    QString FLastFolder;

    TLinkSerialPort FPort;
    TZ80Link FLink{FPort};
    bool FEchoTest = false;
    bool FTerminalOn = true;
    std::unique_ptr<QFile> FCapture;
    QTimer FLightsTimer;

    // Disassembler tab.
    QTabWidget* FMainTabs = nullptr;
    QComboBox* cbpAGES = nullptr;
    QLineEdit* edPageLen = nullptr;
    QLineEdit* edStAddr = nullptr;
    QLineEdit* edLines = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QScrollBar* sbShow = nullptr;
    TListingView* pbShow = nullptr;
    QScrollBar* sbData = nullptr;
    TDataView* pbData = nullptr;

    // Assembler tab.
    QTabWidget* FAsmTabs = nullptr;
    QPlainTextEdit* ProjText = nullptr;
    QPlainTextEdit* asmText = nullptr;
    QPlainTextEdit* BinText = nullptr;
    QPlainTextEdit* memLabels = nullptr;
    QPlainTextEdit* GlobLabels = nullptr;
    QPlainTextEdit* memMessages = nullptr;
    QPlainTextEdit* memErrors = nullptr;
    QPlainTextEdit* ActMem = nullptr;
    QCheckBox* chkZeroes = nullptr;
    QComboBox* cbLabels = nullptr;
    QLabel* lbLabelValue = nullptr;
    std::array<QLabel*, 4> FPanels{};

    // "Send to Z80" tab.
    QWidget* FLinkTab = nullptr;
    QLabel* cominfolabel = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QCheckBox* chkSendCR = nullptr;
    QListWidget* lbBytes = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lbProgress = nullptr;
    QLabel* lbFileSize = nullptr;
    QPlainTextEdit* Terminal = nullptr;
    QLabel* FDtrLight = nullptr;
    QLabel* FDsrLight = nullptr;
};

}  // namespace nb

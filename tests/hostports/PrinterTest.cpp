// The printer channel: the printer file with its header, a printer that
// cannot be opened, and the system printer printing into a PDF file.
#include "ChannelSupport.h"

#include "hostports/PrinterFile.h"
#include "hostports/QtSystemPrinter.h"

#include "../TestFiles.h"

#include <QProcess>

#include <sstream>

#include <sys/stat.h>

namespace hptest {
namespace {

class PrinterTest : public ChannelTest {};

std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(PrinterTest, FileGetsItsHeaderBeforeTheFirstByteAndGrowsOnTheNextRun)
{
    Comms.OpenComm(nb::TPCPort::pcpPRN);
    // Opening alone writes nothing: the OS holds the printer line whenever it sends.
    EXPECT_FALSE(fs::exists(Home / "PrinterNew.Prn"));
    for (char c : std::string("HI\r\n"))
        Comms.PrinterSend(static_cast<uint8_t>(c));
    {
        // The next run: a second channel object on the same folder.
        nb::THostChannels next(Options, Loop, Status, Clock);
        next.Home = Home;
        next.PrinterSend('Z');
    }
    const std::vector<std::string> lines = Lines(nbtest::ReadText(Home / "PrinterNew.Prn"));
    ASSERT_EQ(lines.size(), 10u);
    for (size_t header : {0u, 5u}) {
        EXPECT_EQ(lines[header], "=====================");
        EXPECT_EQ(lines[header + 1], "Newbrain Printer File");
        EXPECT_FALSE(lines[header + 2].empty());  // the date and time
        EXPECT_EQ(lines[header + 3], "=====================");
    }
    EXPECT_EQ(lines[4], "HI\r");
    EXPECT_EQ(lines[9], "Z");
    EXPECT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
}

TEST_F(PrinterTest, PrinterThatCannotOpenTurnsPrintingOffWithAMessage)
{
    const std::pair<int, std::string> cases[] = {{0, "Out.prn"}, {1, "LPT1"}};
    for (const auto& [choice, name] : cases) {
        SCOPED_TRACE(name);
        nb::THostChannels comms(Options, Loop, Status, Clock);
        Options.Printer = choice;
        comms.PrinterFile = Home / "missing-folder" / "Out.prn";
        Loop.PendingMessage.clear();
        comms.PrinterSend('A');
        if (choice == 1 && fs::exists(nb::LptDevice(1)))
            GTEST_SKIP() << "this machine has a printer device " << nb::LptDevice(1);
        EXPECT_TRUE(Loop.PendingMessage.starts_with(name + " is invalid try change options!!!\r"))
            << Loop.PendingMessage;
        EXPECT_EQ(Status.Panel(1), "Printing is off until the program starts again");
        // Off for the run: no second message for the next byte.
        Loop.PendingMessage.clear();
        comms.PrinterSend('B');
        EXPECT_TRUE(Loop.PendingMessage.empty());
    }
    EXPECT_FALSE(fs::exists(Home / "missing-folder"));
    EXPECT_FALSE(fs::exists(nb::LptDevice(1)));  // a missing device is never made a file
}

// A printer file that is no plain file is refused at once: nothing waits for a reader.
TEST_F(PrinterTest, PrinterFileThatIsNoPlainFileTurnsPrintingOff)
{
    ASSERT_EQ(mkfifo((Home / "fifo.prn").c_str(), 0644), 0);
    fs::create_directories(Home / "folder.prn");
    for (const char* name : {"fifo.prn", "folder.prn"}) {
        SCOPED_TRACE(name);
        nb::THostChannels comms(Options, Loop, Status, Clock);
        Options.Printer = 0;
        comms.PrinterFile = Home / name;
        Loop.PendingMessage.clear();
        comms.PrinterSend('A');
        EXPECT_EQ(Loop.PendingMessage, std::string(name) + " is invalid try change options!!!\r" +
                                           (Home / name).string() + " is not a plain file");
        EXPECT_EQ(Status.Panel(1), "Printing is off until the program starts again");
    }
    EXPECT_TRUE(fs::is_fifo(Home / "fifo.prn"));
    EXPECT_TRUE(fs::is_empty(Home / "folder.prn"));
}

// The system printer with its jobs going into PDF files instead of a
// printer: this machine has none installed.
class TPdfPrinterHost final : public nb::THostPorts {
public:
    explicit TPdfPrinterHost(fs::path Pdf)
        : FPdf(std::move(Pdf)) {}
    std::unique_ptr<nb::TCommLine> OpenLine(const nb::TLineSettings&) override
    {
        throw std::runtime_error("no line here");
    }
    std::unique_ptr<nb::TPrinterOutput> OpenSystemPrinter() override
    {
        return std::make_unique<nb::TQtSystemPrinter>(QString::fromStdString(FPdf.string()));
    }
    std::vector<std::string> LocalAddresses() override { return {}; }

private:
    fs::path FPdf;
};

class TManualClock final : public nb::THostClock {
public:
    uint32_t Milliseconds() override { return Now; }
    void Sleep(int Ms) override { Now += static_cast<uint32_t>(Ms); }
    uint32_t Now = 5000;
};

std::vector<std::string> PdfLines(const fs::path& Pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(Pdf.string()),
                                                  QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(20000)) << "pdftotext did not run";
    return Lines(pdftotext.readAllStandardOutput().toStdString());
}

TEST_F(PrinterTest, SystemPrinterPrintsAJobWhenPrintingPausesAndAtTheEnd)
{
    const fs::path pdf = Home / "job.pdf";
    TPdfPrinterHost host(pdf);
    TManualClock clock;
    {
        nb::THostChannels comms(Options, Loop, Status, clock);
        comms.SetHost(&host);
        Options.Printer = 3;  // "WIN PRN"
        for (char c : std::string("FIRST LINE\r\nSECOND\rTHIRD\r\n"))
            comms.PrinterSend(static_cast<uint8_t>(c));
        clock.Now += nb::THostChannels::PrinterPauseMs - 1;
        comms.Service();
        EXPECT_FALSE(fs::exists(pdf));  // still printing
        clock.Now += 1;
        comms.Service();
        ASSERT_TRUE(fs::exists(pdf));
        comms.PrinterSend('4');
    }  // the end of the run prints what is left as a second job
    EXPECT_TRUE(Loop.PendingMessage.empty()) << Loop.PendingMessage;
    const std::vector<std::string> first = PdfLines(pdf);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
              (std::vector<std::string>{"FIRST LINE", "SECOND", "THIRD"}));
    const std::vector<std::string> second = PdfLines(Home / "job-2.pdf");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0], "4");
}

TEST_F(PrinterTest, WinPrnWithoutAPrinterTurnsPrintingOff)
{
    // With no system printer installed, WIN PRN says so and printing stops.
    Options.Printer = 3;
    Comms.PrinterSend('A');
    if (Loop.PendingMessage.empty())
        GTEST_SKIP() << "this machine has a default printer";
    EXPECT_EQ(Loop.PendingMessage, "WIN PRN is invalid try change options!!!\rThis computer has no default printer");
}

}  // namespace
}  // namespace hptest

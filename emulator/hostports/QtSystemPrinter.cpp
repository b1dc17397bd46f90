/*
 * Turns a stream of printer bytes into Qt print jobs. Bytes gather in FText until the limit, a
 * pause or the destructor leads to PrintJob, which converts them to text and prints them through a
 * fresh QPrinter. FJobs counts the jobs and numbers both the document names and the later PDF
 * files.
 */
#include "hostports/QtSystemPrinter.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <stdexcept>

namespace nb {

namespace {

// The printed bytes as text: CR LF and a lone CR end a line; other control
// codes but the tab print nothing.
QString PrintedText(const std::string& Bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(Bytes.size()));
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(Bytes[i]);
        if (c == '\r') {
            text += QLatin1Char('\n');
            // The bound check lets a CR be the last byte. "A", CR, LF, "B" gives two lines, while
            // LF, CR gives two line ends.
            if (i + 1 < Bytes.size() && Bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n' || c == '\t' || c >= 32) {
            text += QLatin1Char(static_cast<char>(c));
        }
    }
    return text;
}

}  // namespace

TQtSystemPrinter::TQtSystemPrinter(QString PdfFile)
    : FPdfFile(std::move(PdfFile))
{
    // The cast is null both without an application object and with a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("The system printer prints only from the emulator's window");
    if (FPdfFile.isEmpty() && QPrinterInfo::defaultPrinter().isNull())
        throw std::runtime_error("This computer has no default printer");
}

TQtSystemPrinter::~TQtSystemPrinter()
{
    // Idle can throw through PrintJob, and an exception leaving a destructor would end the
    // program.
    try {
        Idle();
    } catch (const std::exception&) {
        // The end of the run: no one is left to tell.
    }
}

void TQtSystemPrinter::Write(uint8_t Byte)
{
    FText += static_cast<char>(Byte);
    if (FText.size() >= JobLimit)
        PrintJob();
}

void TQtSystemPrinter::Idle()
{
    if (!FText.empty())
        PrintJob();
}

void TQtSystemPrinter::PrintJob()
{
    const QString text = PrintedText(FText);
    // Emptied before printing, so a job that fails is not printed again by the next Idle.
    FText.clear();
    ++FJobs;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("NewBrain printout %1").arg(FJobs));
    if (!FPdfFile.isEmpty()) {
        QString file = FPdfFile;
        if (FJobs > 1) {
            const QFileInfo info(FPdfFile);
            // With "out/list.pdf" the second job goes to "out/list-2.pdf".
            file = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1.pdf").arg(FJobs);
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    QTextDocument document;
    document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    document.setPlainText(text);
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("The system printer did not take the job");
}

}  // namespace nb

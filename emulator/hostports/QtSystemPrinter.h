// TQtSystemPrinter: "WIN PRN", the system's default printer through Qt's
// printing. The printed bytes are collected as text and go out as one print
// job when printing pauses (Idle), when the collection reaches JobLimit, or
// when the printer is closed at the end of the run. Needs a QGuiApplication.
#pragma once

#include "hostports/HostPorts.h"

#include <QString>

#include <string>

namespace nb {

class TQtSystemPrinter final : public TPrinterOutput {
public:
    // PdfFile empty: the default printer (throws std::runtime_error when the
    // system has none); otherwise the jobs become PDF files, the first
    // PdfFile itself, the next ones with "-2", "-3", ... before ".pdf".
    explicit TQtSystemPrinter(QString PdfFile = {});
    ~TQtSystemPrinter() override;
    void Write(uint8_t Byte) override;
    void Idle() override;

    static constexpr size_t JobLimit = 65536;

private:
    void PrintJob();

    QString FPdfFile;
    std::string FText;
    int FJobs = 0;
};

}  // namespace nb

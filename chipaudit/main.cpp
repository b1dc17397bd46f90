// chipaudit: lists the header tables of NewBrain ROM images. Without arguments
// it opens its window on the emulator's roms folder; with file names it prints
// the same lines and opens no window.
#include "CommandLine.h"
#include "ChipAuditWindow.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc > 1)
        return nb::ChipAuditCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chipaudit"));
    nb::TChipAuditWindow window(nb::TChipAuditWindow::DefaultRomFolder());
    window.show();
    return QApplication::exec();
}

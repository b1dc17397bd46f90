// padwright: edits the emulator's key maps. The emulator starts it with its
// tools folder as the current folder; the key maps are in the folder above.
#include "TfPadwright.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("padwright"));
    nb::TfPadwright window(std::filesystem::current_path());
    window.show();
    return QApplication::exec();
}

/*
 * Builds the application and its main window, opens a recording named as the first argument, and
 * returns the event loop's exit code.
 */
#include "RunScribeWindow.h"

#include "TfTapescribe.h"

#include <QApplication>
#include <QMessageBox>

namespace nb::scribe {

namespace {

// An error no command handles is shown and the window stays usable.
class TScribeApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Qt delivers events through here, so an exception from a handler is caught before it can
    // unwind through the event loop.
    bool notify(QObject* Receiver, QEvent* Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), QStringLiteral("Tapescribe 3.0"), QString::fromStdString(e.what()));
        }
        return false;
    }
};

}  // namespace

int RunScribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder)
{
    // Qt needs the application object before the first widget is made.
    TScribeApplication app(Argc, Argv);
    TfTapescribe window(ProgramFolder);
    window.show();
    // A leading dash marks an option, which is not opened as a file.
    if (Argc > 1 && Argv[1][0] != '-')
        window.OpenFile(Argv[1]);
    return app.exec();
}

}  // namespace nb::scribe

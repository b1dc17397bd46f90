/*
 * Starts a digitizer window and runs Qt's event loop until it closes. The application object is
 * built before the window, because Qt needs one before any widget exists. The window is shown
 * first and then given the recording from the command line, so its messages appear over a visible
 * window.
 */
#include "ScribeApplication.h"

#include "RunEdition.h"
#include "RunscribeWindow.h"
#include "TapescribeWindow.h"

#include <QApplication>
#include <QMessageBox>

namespace nb::scribe {

namespace {

class TScribeApplication : public QApplication {
public:
    TScribeApplication(int& Argc, char** Argv, const TScribeEdition& Edition)
        : QApplication(Argc, Argv), FCaption(QString::fromStdString(Edition.Caption)) {}

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        // Qt does not let exceptions pass through its event loop, so they end here; returning
        // false reports the event as not handled.
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), FCaption, QString::fromStdString(e.what()));
        }
        return false;
    }

private:
    QString FCaption;
};

// The recording named on the command line, if any.
const char* RecordingArgument(int Argc, char** Argv)
{
    // "tape.wav" is returned as it stands; "-x" or no argument gives null.
    return Argc > 1 && Argv[1][0] != '-' ? Argv[1] : nullptr;
}

int RunDigitizerWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder,
                       const TScribeEdition& Edition)
{
    TScribeApplication app(Argc, Argv, Edition);
    TTapescribeWindow window(ProgramFolder, Edition);
    window.show();
    // Read after app is built, because QApplication takes the options it knows out of Argc and
    // Argv.
    if (const char* recording = RecordingArgument(Argc, Argv))
        window.OpenFile(recording);
    return app.exec();
}

}  // namespace

int RunTapescribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder)
{
    return RunDigitizerWindow(Argc, Argv, ProgramFolder, Tapescribe());
}

int RunEdgescribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder)
{
    return RunDigitizerWindow(Argc, Argv, ProgramFolder, Edgescribe());
}

int RunRunscribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder)
{
    TScribeApplication app(Argc, Argv, Runscribe());
    TRunscribeWindow window(ProgramFolder);
    window.show();
    if (const char* recording = RecordingArgument(Argc, Argv))
        window.LoadWave(recording);
    return app.exec();
}

}  // namespace nb::scribe

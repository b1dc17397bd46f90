#include "gui/RunWindow.h"

#include "foundation/StopSignals.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace nb {

namespace {

// Every failure that no command handles ends here: its message, then
// "Emulator will be terminated", and the process ends at once.
class TNBApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& e) {
            Terminate(QString::fromStdString(e.what()));
        } catch (...) {
            Terminate(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    [[noreturn]] static void Terminate(const QString& Message)
    {
        const QString text = Message + QStringLiteral("\r\n") + QStringLiteral("Emulator will be terminated");
        // Written before the dialog opens, so the text is out even while the box waits.
        std::cerr << text.toStdString() << "\n";
        QMessageBox::critical(nullptr, applicationName(), text);
        // _Exit skips destructors and exit handlers.
        std::_Exit(0);
    }
};

}  // namespace

int RunWindow(int& Argc, char** Argv, const std::filesystem::path& Home, bool Start)
{
    TNBApplication app(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("Ozmira"));
    // The program's visual style, where the platform has it.
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion"), Qt::CaseInsensitive))
        QApplication::setStyle(QStringLiteral("Fusion"));

    TMainWindow window(Home);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    if (Start)
        QTimer::singleShot(0, &window, [&window] { window.Start1Click(); });
    // SIGTERM or SIGHUP closes the window as the user would, disks and all.
    QTimer stopSignals;
    QObject::connect(&stopSignals, &QTimer::timeout, &window, [&window, &stopSignals] {
        if (StopRequested()) {
            stopSignals.stop();
            QApplication::closeAllWindows();
            window.close();
        }
    });
    stopSignals.start(100);
    return QApplication::exec();
}

}  // namespace nb

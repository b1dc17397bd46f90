#include "gui/RunWindow.h"

#include "gui/TfNewBrain.h"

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
        std::cerr << text.toStdString() << "\n";
        QMessageBox::critical(nullptr, applicationName(), text);
        std::_Exit(0);
    }
};

}  // namespace

int RunWindow(int& Argc, char** Argv, const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome)
{
    std::filesystem::path home = DefaultHome;
    bool start = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        if (Args[i] == "--home" && i + 1 < Args.size()) {
            home = Args[++i];
        } else if (Args[i] == "--start") {
            start = true;
        } else {
            std::cerr << "usage: emulator [--home DIR] [--start]\n"
                         "       emulator --headless ... (emulator --headless --help for its options)\n";
            return 2;
        }
    }

    TNBApplication app(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("Ozmira"));
    // The program's visual style, where the platform has it.
    if (QStyleFactory::keys().contains(QStringLiteral("Fusion"), Qt::CaseInsensitive))
        QApplication::setStyle(QStringLiteral("Fusion"));

    TfNewBrain window(home);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    if (start)
        QTimer::singleShot(0, &window, [&window] { window.Start1Click(); });
    return QApplication::exec();
}

}  // namespace nb

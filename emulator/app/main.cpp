// emulator: the NewBrain emulator. Opens the main window; "--headless" runs
// the machine without a window and without any display.
#include "cli/Program.h"
#include "foundation/HostFiles.h"
#include "foundation/ProgramHome.h"
#include "foundation/StopSignals.h"
#include "hostports/QtHostPorts.h"
#include "machine/Headless.h"
#ifdef NB_WITH_GUI
#include "gui/RunWindow.h"
#endif

#include <QCoreApplication>

#include <csignal>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    nb::CatchStopSignals();
    // Called as installed ("newbrain") or as built ("emulator"): its texts say the name it was called by.
    const std::string stem = argc > 0 ? std::filesystem::path(argv[0]).stem().string() : std::string();
    const std::string name = stem.empty() ? std::string("emulator") : stem;
    nb::TEmulatorOptions options;
    try {
        options.Home = nb::FindProgramHome(nb::ExecutableFolder(argv[0]));
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 1;
    }
    const auto program = nb::EmulatorCommandLine(options, name);
    if (const auto status = program->Parse(argc, argv, std::cout, std::cerr))
        return *status;
    if (options.Headless) {
        // A reader of the output that went away ("| head -1") must not end the run before the disks are out:
        // the output is lost, the run goes on.
        std::signal(SIGPIPE, SIG_IGN);
        // No window and no event loop: the host channels run between ticks.
        int qtArgc = 1;
        QCoreApplication app(qtArgc, argv);
        nb::TQtHostPorts host(true);
        return nb::RunHeadless(options, std::cout, std::cerr, &host);
    }
#ifdef NB_WITH_GUI
    return nb::RunWindow(argc, argv, options.Home, options.Start);
#else
    std::cerr << name << ": built without windows; run it with --headless\n";
    return nb::cli::ExitUsage;
#endif
}

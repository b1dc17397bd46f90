// emulator: the NewBrain emulator. Opens the main window; "--headless" runs
// the machine without a window and without any display.
#include "foundation/ProgramHome.h"
#include "machine/Headless.h"
#include "hostports/QtHostPorts.h"
#ifdef NB_WITH_GUI
#include "gui/RunWindow.h"
#endif

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path ExecutableFolder(const char* Argv0)
{
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return std::filesystem::absolute(Argv0, ec).parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path home;
    try {
        home = nb::FindProgramHome(ExecutableFolder(argv[0]));
    } catch (const std::exception& e) {
        std::cerr << "emulator: " << e.what() << "\n";
        return 1;
    }
    if (std::ranges::find(args, "--headless") != args.end()) {
        // No window and no event loop: the host channels run between ticks.
        int qtArgc = 1;
        QCoreApplication app(qtArgc, argv);
        nb::TQtHostPorts host(true);
        return nb::RunHeadless(args, home, std::cout, std::cerr, &host);
    }
#ifdef NB_WITH_GUI
    return nb::RunWindow(argc, argv, args, home);
#else
    std::cerr << nb::HeadlessUsage();
    return 2;
#endif
}

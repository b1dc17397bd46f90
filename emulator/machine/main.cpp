// emulator: the NewBrain emulator. Opens the main window; "--headless" runs
// the machine without a window and without any display.
#include "cli/Program.h"
#include "machine/Headless.h"
#ifdef NB_WITH_GUI
#include "gui/RunWindow.h"
#endif

#include <filesystem>
#include <iostream>
#include <system_error>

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
    nb::TEmulatorOptions options;
    options.Home = ExecutableFolder(argv[0]);
    const auto program = nb::EmulatorCommandLine(options);
    if (const auto status = program->Parse(argc, argv, std::cout, std::cerr))
        return *status;
    if (options.Headless)
        return nb::RunHeadless(options, std::cout, std::cerr);
#ifdef NB_WITH_GUI
    return nb::RunWindow(argc, argv, options.Home, options.Start);
#else
    std::cerr << "emulator: built without windows; run it with --headless\n";
    return nb::cli::ExitUsage;
#endif
}

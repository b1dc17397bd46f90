// tapescribe: cassette recordings into cassette files. Opens the window;
// "--headless" converts a recording without one.
#include "Headless.h"
#ifdef NB_WITH_GUI
#include "RunScribeWindow.h"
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
    nb::scribe::THeadlessOptions options;
    const auto program = nb::scribe::CommandLine(options);
    if (const auto status = program->Parse(argc, argv, std::cout, std::cerr))
        return *status;
    if (options.Headless)
        return nb::scribe::RunHeadless(options, ExecutableFolder(argv[0]), std::cout, std::cerr);
#ifdef NB_WITH_GUI
    return nb::scribe::RunScribeWindow(argc, argv, ExecutableFolder(argv[0]));
#else
    std::cerr << "tapescribe: this build has no window; use --headless\n" << program->Usage();
    return nb::scribe::ExitUnusable;
#endif
}

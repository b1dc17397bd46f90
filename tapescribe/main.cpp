// tapescribe: cassette recordings into cassette files. Opens the window;
// "--headless" converts a recording without one.
#include "Headless.h"
#include "foundation/HostFiles.h"
#ifdef NB_WITH_GUI
#include "RunScribeWindow.h"
#endif

#include <filesystem>
#include <iostream>


int main(int argc, char** argv)
{
    nb::scribe::THeadlessOptions options;
    const auto program = nb::scribe::CommandLine(options);
    if (const auto status = program->Parse(argc, argv, std::cout, std::cerr))
        return *status;
    if (options.Headless)
        return nb::scribe::RunHeadless(options, nb::ExecutableFolder(argv[0]), std::cout, std::cerr);
#ifdef NB_WITH_GUI
    return nb::scribe::RunScribeWindow(argc, argv, nb::ExecutableFolder(argv[0]));
#else
    std::cerr << "tapescribe: this build has no window; use --headless\n" << program->Usage();
    return nb::scribe::ExitUnusable;
#endif
}

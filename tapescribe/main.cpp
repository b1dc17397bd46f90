// tapescribe: cassette recordings into cassette files. Opens the window;
// "--headless" converts a recording without one.
#include "Headless.h"
#ifdef NB_WITH_GUI
#include "RunScribeWindow.h"
#endif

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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto at = std::ranges::find(args, "--headless"); at != args.end()) {
        args.erase(at);
        return nb::scribe::RunHeadless(args, ExecutableFolder(argv[0]), std::cout, std::cerr);
    }
#ifdef NB_WITH_GUI
    return nb::scribe::RunScribeWindow(argc, argv, ExecutableFolder(argv[0]));
#else
    std::cerr << "usage: tapescribe --headless REC.wav [-o OUT.bas] [--patterns FILE] [--sensitivity N] [--calibrate]\n";
    return nb::scribe::ExitUnusable;
#endif
}

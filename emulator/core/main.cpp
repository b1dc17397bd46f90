// emulator: the NewBrain emulator. "--headless" runs the machine without a window.
#include "core/Headless.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// On Linux the link gives the real program file, however it was started. Elsewhere argv[0] is
// taken relative to the working directory.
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
    // The switch may stand anywhere among the arguments; without it, only the usage text is
    // printed.
    if (std::ranges::find(args, "--headless") != args.end())
        return nb::RunHeadless(args, ExecutableFolder(argv[0]), std::cout, std::cerr);
    std::cerr << nb::HeadlessUsage();
    return 2;
}

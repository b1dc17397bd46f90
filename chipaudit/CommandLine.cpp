#include "CommandLine.h"

#include "RomHeader.h"

#include <filesystem>

namespace nb {

namespace {

const char* const Usage =
    "usage: chipaudit [FILE...]\n"
    "Lists the header table of each NewBrain ROM image FILE; without files it opens its window.\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n";

}  // namespace

int ChipAuditCommandLine(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err)
{
    std::vector<std::filesystem::path> files;
    bool optionsEnd = false;
    for (const std::string& arg : Args) {
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == "-h" || arg == "--help")) {
            Out << Usage;
            return 0;
        } else if (!optionsEnd && arg == "--version") {
            Out << "chipaudit " << NB_VERSION << '\n';
            return 0;
        } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            Err << "chipaudit: unknown option " << arg << '\n' << Usage;
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    const TRomReport report = ReportRomFiles(files);
    for (const std::string& line : report.Lines)
        Out << line << '\n';
    if (!report.Error.empty()) {
        Err << "chipaudit: " << report.Error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace nb

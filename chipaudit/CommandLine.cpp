/*
 * Turns a list of ROM image files into printed header tables and an exit status. The parser fills
 * the file list, ReportRomFiles does the reading, and this code only sends its lines to Out and
 * its error to Err.
 */
#include "CommandLine.h"

#include "RomHeader.h"
#include "cli/Program.h"

#include <filesystem>

namespace nb {

int ChipAuditCommandLine(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err)
{
    cli::TProgram program("chipaudit", "list the header tables of NewBrain ROM images");
    program.Synopsis = {"[FILE...]"};
    program.Description =
        "Lists the header table of each NewBrain ROM image FILE, as the window shows it. Without files it opens "
        "its window on the emulator's roms folder.";
    program.ManSections = {{"Exit status", "0 every file listed; 1 a file that could not be listed; 2 a wrong "
                                           "command line."}};
    std::vector<std::filesystem::path> files;
    program.App.add_option("FILE", files, "a ROM image to list")->type_name("");
    // A status here means parsing has already settled the outcome; without one the run goes on.
    if (const auto status = program.Parse(Args, Out, Err))
        return *status;
    const TRomReport report = ReportRomFiles(files);
    // Lines are printed before the error is looked at, so what was listed up to a failure still
    // appears.
    for (const std::string& line : report.Lines)
        Out << line << '\n';
    if (!report.Error.empty()) {
        Err << "chipaudit: " << report.Error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace nb

/*
 * Turns a program's command line into one run, either a headless conversion that ends in an exit
 * code or the window. ScribeMain parses into its own options, finds the folder of the pattern
 * files and then branches. The headless branch converts the whole recording first, then prints the
 * report lines, saves the bytes and prints the summary, so the output shows how far a run got.
 * Failures go to the error stream with the program's name in front.
 */
#include "Headless.h"

#include "CassetteOutput.h"
#include "Conversion.h"
#include "foundation/HostFiles.h"
#include "foundation/ProgramHome.h"

#include <iostream>
#include <ostream>

namespace nb::scribe {

namespace fs = std::filesystem;

// The parser holds references into Options and fills them while parsing, so Options must outlive
// the returned program.
std::unique_ptr<cli::TProgram> CommandLine(const TScribeEdition& Edition, THeadlessOptions& Options)
{
    auto program = std::make_unique<cli::TProgram>(Edition.Program, Edition.Summary);
    const std::string out = "OUT" + Edition.OutputExtension;
    program->Synopsis = {"[REC.wav]", "--headless REC.wav [-o " + out + "] [--patterns FILE]" +
                                          std::string(Edition.HasSensitivity() ? " [--sensitivity N]" : "") +
                                          " [--calibrate]"};
    program->Description = Edition.Description;
    program->ManSections = {{"Exit status", "With --headless: 0 every block good and no program missing a block; 1 a "
                                            "bad block, a stray byte, a leader with no block, a missing last block, "
                                            "or no block at all (only the good blocks are written); 2 a recording "
                                            "that cannot be read or a wrong command line, and then nothing is "
                                            "written."}};
    CLI::App& app = program->App;
    app.add_option("REC.wav", Options.Recording, "the recording (a WAV file)")->type_name("");
    CLI::Option* headless =
        app.add_flag("--headless", Options.Headless, "convert REC.wav without a window")->group("Conversion");
    // Options passed through here depend on --headless, so the parser itself refuses them in a
    // window run.
    const auto conversion = [&](CLI::Option* Option) { Option->needs(headless)->group("Conversion"); };
    conversion(app.add_option("-o", Options.Output, "write the file " + out + " (default: REC" + Edition.OutputExtension + ")")
                   ->type_name(out));
    CLI::Option* patterns = app.add_option("--patterns", Options.Patterns, Edition.PatternsHelp)->type_name("FILE");
    conversion(patterns);
    // The range is checked while parsing: edgescribe takes 2 to 6, so 7 is refused before a
    // decoder runs.
    if (Edition.HasSensitivity())
        conversion(app.add_option("--sensitivity", Options.Sensitivity,
                                  "the detection's sensitivity, " + std::to_string(Edition.MinSensitivity) + " to " +
                                      std::to_string(Edition.MaxSensitivity))
                       ->type_name("N")
                       ->check(CLI::Range(Edition.MinSensitivity, Edition.MaxSensitivity)));
    CLI::Option* calibrate =
        app.add_flag("--calibrate", Options.Calibrate, "find the patterns in the recording and keep them beside it");
    conversion(calibrate);
    // DigitizerDecoder tests Patterns before Calibrate, so with both given the calibration would
    // be dropped silently; the parser refuses the pair instead.
    calibrate->excludes(patterns);
    // A conversion needs its recording; the window does not.
    app.final_callback([&Options] {
        if (Options.Headless && Options.Recording.empty())
            throw CLI::ValidationError("--headless", "needs the recording REC.wav");
    });
    return program;
}

int RunHeadless(const TScribeEdition& Edition, const THeadlessOptions& Options, const fs::path& ProgramFolder,
                std::ostream& Out, std::ostream& Err)
{
    const TConversion conversion = Convert(Edition, Options, ProgramFolder);
    if (!conversion.Problem.empty()) {
        Err << Edition.Program << ": " << conversion.Problem << "\n";
        return ExitUnusable;
    }
    for (const std::string& line : conversion.Lines)
        Out << line << "\n";
    try {
        // With no bytes to save, an existing output file is left alone and the run still reaches
        // its summary. Without -o the name comes from the recording, so REC.wav gives REC.bas
        // under the default extension.
        if (!conversion.Bytes.empty())
            SaveKeepingBackup(Options.Output.value_or(WithExtension(Options.Recording, Edition.OutputExtension)),
                              conversion.Bytes);
    } catch (const std::exception& e) {
        Err << Edition.Program << ": " << e.what() << "\n";
        return ExitUnusable;
    }
    // Printed only after the save succeeded, so a script that finds this line knows the run did
    // not stop at a write error.
    Out << conversion.Summary() << "\n";
    return conversion.Good() ? ExitGood : ExitBadBlocks;
}

int ScribeMain(const TScribeEdition& Edition, int Argc, char** Argv, TWindowMain Window)
{
    // Declared before the program that refers to it, and so destroyed after it.
    THeadlessOptions options;
    const auto program = CommandLine(Edition, options);
    // A status ends the run here with that exit code; without one the options are filled and the
    // run goes on.
    if (const auto status = program->Parse(Argc, Argv, std::cout, std::cerr))
        return *status;
    // Installed, the patterns and the recordings' own patterns live in the user's tools folder.
    fs::path folder;
    try {
        folder = ToolsFolder(ExecutableFolder(Argv[0]));
    } catch (const std::exception& e) {
        std::cerr << Edition.Program << ": " << e.what() << "\n";
        return ExitUnusable;
    }
    if (options.Headless)
        return RunHeadless(Edition, options, folder, std::cout, std::cerr);
    // Tested only after the headless branch, so a build without a window can still convert.
    if (!Window) {
        std::cerr << Edition.Program << ": this build has no window; use --headless\n"
                  << program->Usage();
        return ExitUnusable;
    }
    return Window(Argc, Argv, folder);
}

}  // namespace nb::scribe

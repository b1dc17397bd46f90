// The command line mode of the three digitizer programs: a whole recording
// into a file, for scripts and batch conversion.
//
//   PROGRAM --headless REC.wav [-o OUT] [--patterns FILE] [--sensitivity N] [--calibrate]
//
// The edition's decoder hands over each block as it ends; one line per block
// ("block N: ..."), a line for each problem found between blocks ("problem
// ..."), a line for what the decoder did by itself ("note: ..."), then
// "blocks=N bad=M bytes=K seconds=S" (S the recording's length, M the bad
// blocks and problems). Only the blocks that check are written, each exactly
// as long as its length says. Exit 0 when every block is good and nothing is
// missing, 1 when anything was bad or no block was found, 2 for a recording
// that cannot be read or a wrong command line; with 2 nothing is written.
#pragma once

#include "Edition.h"
#include "cli/Program.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace nb::scribe {

inline constexpr int ExitGood = 0;
inline constexpr int ExitBadBlocks = 1;
inline constexpr int ExitUnusable = 2;

// The edition's command line, filling Options as it parses. Options other
// than REC.wav are refused without --headless, and --headless needs REC.wav.
std::unique_ptr<cli::TProgram> CommandLine(const TScribeEdition& Edition, THeadlessOptions& Options);

// ProgramFolder holds the pattern files.
int RunHeadless(const TScribeEdition& Edition, const THeadlessOptions& Options,
                const std::filesystem::path& ProgramFolder, std::ostream& Out, std::ostream& Err);

// A program's main: parses the command line, runs the headless mode, or
// opens the window through Window (null in a build without windows).
using TWindowMain = int (*)(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder);
int ScribeMain(const TScribeEdition& Edition, int Argc, char** Argv, TWindowMain Window);

}  // namespace nb::scribe

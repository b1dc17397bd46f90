// The command line mode: a whole recording into a cassette file, for scripts
// and batch conversion.
//
//   tapescribe --headless REC.wav [-o OUT.bas] [--patterns FILE] [--sensitivity N] [--calibrate]
//
// Detection runs from the start to the end of the recording as "START" does;
// a damaged block is reported and detection goes on at the next leader. One
// line per block, then "blocks=N bad=M bytes=K seconds=S" (S the recording's
// length). Exit 0 when every block is good, 1 when a block is bad or none was
// found, 2 for a recording that cannot be read or a wrong command line; with 2
// nothing is written.
#pragma once

#include "Digitizer.h"
#include "cli/Program.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace nb::scribe {

inline constexpr int ExitGood = 0;
inline constexpr int ExitBadBlocks = 1;
inline constexpr int ExitUnusable = 2;

struct THeadlessOptions {
    bool Headless = false;
    std::filesystem::path Recording;  // without --headless: the recording the window opens
    std::optional<std::filesystem::path> Output;
    std::optional<std::filesystem::path> Patterns;
    std::optional<int> Sensitivity;
    bool Calibrate = false;
};

// tapescribe's command line, filling Options as it parses. Options other than
// REC.wav are refused without --headless, and --headless needs REC.wav.
std::unique_ptr<cli::TProgram> CommandLine(THeadlessOptions& Options);

// ProgramFolder holds the pattern files. Factory picks the engine (the pulse
// engine when empty).
int RunHeadless(const THeadlessOptions& Options, const std::filesystem::path& ProgramFolder, std::ostream& Out,
                std::ostream& Err, const std::string& ProgramName = "tapescribe",
                TDigitizer::TEngineFactory Factory = {});

}  // namespace nb::scribe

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

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace nb::scribe {

inline constexpr int ExitGood = 0;
inline constexpr int ExitBadBlocks = 1;
inline constexpr int ExitUnusable = 2;

// Args are the words after "--headless". ProgramFolder holds the pattern files.
// Factory picks the engine (the pulse engine when empty).
int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& ProgramFolder, std::ostream& Out,
                std::ostream& Err, const std::string& ProgramName = "tapescribe",
                TDigitizer::TEngineFactory Factory = {});

}  // namespace nb::scribe

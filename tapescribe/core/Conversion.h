// A whole recording into the bytes of a cassette file, as the command line
// mode of the digitizer programs does it, for every caller that has no
// window: the command line itself and the emulator, which takes a recording
// dropped on it.
#pragma once

#include "Edition.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nb::scribe {

struct TConversion {
    // Why the recording could not be read; nothing was decoded then.
    std::string Problem;
    // What was found, in order: "block N: start=S length=L flag=0xFF
    // checksum=ok|bad" (with " problem: ..." when it does not fit), "problem
    // ..." for what is wrong between blocks, "note: ..." for what the decoder
    // did by itself.
    std::vector<std::string> Lines;
    int Blocks = 0;
    int Bad = 0;                 // bad blocks and problems
    std::vector<uint8_t> Bytes;  // the cassette file: the blocks that check, each whole
    double Seconds = 0;          // the recording's length

    // Blocks found, and nothing bad.
    bool Good() const { return Problem.empty() && Blocks > 0 && Bad == 0; }
    // "blocks=N bad=M bytes=K seconds=S".
    std::string Summary() const;
};

// Decodes Options.Recording with Edition's decoder; ProgramFolder holds the
// pattern files. Writes nothing.
TConversion Convert(const TScribeEdition& Edition, const THeadlessOptions& Options,
                    const std::filesystem::path& ProgramFolder);

}  // namespace nb::scribe

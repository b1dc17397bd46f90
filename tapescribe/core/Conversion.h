// A whole recording into the bytes of a cassette file, as the command line
// mode of the digitizer programs does it, for every caller that has no
// window: the command line itself and the emulator, which takes a recording
// dropped on it.
#pragma once

#include "BlockCheck.h"
#include "Edition.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nb::scribe {

struct TConvertedBlock {
    int64_t Start = 0;  // where its leader ended, a sample number of the recording
    TBlockCheck Check;
    bool Good = false;  // decoded cleanly and its checksum fits
};

struct TConversion {
    // Why the recording could not be read; nothing was decoded then.
    std::string Problem;
    std::vector<TConvertedBlock> Blocks;
    // What the decoder did by itself (it calibrated, say).
    std::vector<std::string> Notes;
    std::vector<uint8_t> Bytes;  // the cassette file
    double Seconds = 0;          // the recording's length

    int Bad() const;
    // Every block good, and at least one.
    bool Good() const { return Problem.empty() && !Blocks.empty() && Bad() == 0; }
};

// Decodes Options.Recording with Edition's decoder; ProgramFolder holds the
// pattern files. Writes nothing.
TConversion Convert(const TScribeEdition& Edition, const THeadlessOptions& Options,
                    const std::filesystem::path& ProgramFolder);

// "block N: start=S length=L flag=0xFF checksum=ok|bad" for block Number (from 1).
std::string BlockLine(int Number, const TConvertedBlock& Block);
// "blocks=N bad=M bytes=K seconds=S".
std::string SummaryLine(const TConversion& Conversion);

}  // namespace nb::scribe

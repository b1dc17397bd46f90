// A whole recording into the bytes of a cassette file, as the command line
// mode of the digitizer programs does it, for every caller that has no
// window: the command line itself and the emulator, which takes a recording
// dropped on it.
#pragma once

#include "BlockSequence.h"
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
    std::string Problem;  // what is wrong with it or right behind it, empty when nothing
};

// A problem found outside the blocks: between them (a leader with no block,
// data with no leader) or at the end (a program's last block missing).
struct TFoundProblem {
    size_t AfterBlocks = 0;  // how many blocks came before it
    int64_t At = -1;         // the sample it was found at, -1 for the end
    std::string Text;
};

struct TConversion {
    // Why the recording could not be read; nothing was decoded then.
    std::string Problem;
    std::vector<TConvertedBlock> Blocks;
    std::vector<TFoundProblem> Found;
    // What the decoder did by itself (it calibrated, say).
    std::vector<std::string> Notes;
    // The cassette file: the good blocks only, each exactly as long as its length says.
    std::vector<uint8_t> Bytes;
    double Seconds = 0;  // the recording's length

    // The bad blocks and the problems found.
    int Bad() const;
    // Every block good, nothing found wrong, and at least one block.
    bool Good() const { return Problem.empty() && !Blocks.empty() && Bad() == 0; }
};

// Decodes Options.Recording with Edition's decoder; ProgramFolder holds the
// pattern files. Writes nothing.
TConversion Convert(const TScribeEdition& Edition, const THeadlessOptions& Options,
                    const std::filesystem::path& ProgramFolder);

// "block N: start=S length=L flag=0xFF checksum=ok|bad", and " problem: ..."
// when it has one, for block Number (from 1).
std::string BlockLine(int Number, const TConvertedBlock& Block);
// The block lines with the problems found between them, in the recording's
// order ("problem at sample S: ...", "problem: ..." for the end).
std::vector<std::string> ReportLines(const TConversion& Conversion);
// "blocks=N bad=M bytes=K seconds=S".
std::string SummaryLine(const TConversion& Conversion);

}  // namespace nb::scribe

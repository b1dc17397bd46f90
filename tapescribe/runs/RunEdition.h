// runscribe's place among the digitizer programs: its names, its ".bin"
// output and its decoder for the command line mode.
#pragma once

#include "Edition.h"
#include "RunDecoder.h"
#include "RunPattern.h"

namespace nb::scribe {

const TScribeEdition& Runscribe();

// The general pattern file in the program's folder, and where the patterns
// calibrated for one recording are kept.
std::filesystem::path RunPatternsPath(const std::filesystem::path& ProgramFolder);
std::filesystem::path RecordingRunPatternsPath(const std::filesystem::path& ProgramFolder,
                                               const std::filesystem::path& Recording);

// The patterns from the general file, or the built-in ones when it is missing.
TRunPatternSet LoadRunPatterns(const std::filesystem::path& ProgramFolder);
// Calibrated from the recording's first leader (Samples numbered as the file,
// the samples from Info.DataOffset on); throws std::runtime_error when none is
// found.
TRunPatternSet CalibrateRunPatterns(const TSampleSource& Samples, const TWavInfo& Info);

// Decoder's "2. Digitize" as blocks, each handed to Block as it ends: a
// leader's end starts the next, and what the leader search reports comes as a
// note with Problem set. Sample numbers are the decoder's plus First. An
// OnByte already set still sees every byte.
void DigitizeBlocks(TRunDecoder& Decoder, int64_t First, const std::function<void(TDecodedBlock)>& Block);

}  // namespace nb::scribe

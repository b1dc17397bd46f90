// What sets the three digitizer programs apart where they share their code:
// tapescribe (the pulse engine, "Tapescribe 3.0"), edgescribe (the edge
// engine of the 2.7 build) and runscribe (the version 1 digitizer with its
// half-cycle tokens). The command line, the headless runner and the windows
// read their names, ranges and decoder from here.
#pragma once

#include "Digitizer.h"
#include "WavHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nb::scribe {

struct THeadlessOptions {
    bool Headless = false;
    std::filesystem::path Recording;  // without --headless: the recording the window opens
    std::optional<std::filesystem::path> Output;
    std::optional<std::filesystem::path> Patterns;
    std::optional<int> Sensitivity;
    bool Calibrate = false;
};

// One block as a decoder hands it to the runner: where its leader ended, its
// bytes, and whether its decoding ended on a problem instead of the zeros
// that close a block. With a Note it is no block but a remark at Start: a
// finding when Problem is set (a leader with no block after it, data with no
// leader), else what the decoder did (it calibrated by itself).
struct TDecodedBlock {
    int64_t Start = 0;
    std::vector<TBlockByte> Bytes;
    bool Problem = false;
    std::string Note;
};

// Decodes a whole recording, handing over each block as it ends. Throws
// std::runtime_error for a recording it cannot use (nothing is written then).
using TRecordingDecoder =
    std::function<void(const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                       const std::filesystem::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block)>;

struct TScribeEdition {
    std::string Program;
    std::string Caption;
    std::string Summary;      // one line for --help
    std::string Description;  // the manual page's paragraph
    std::string OutputExtension = ".bas";
    std::string PatternsHelp;
    int MinSensitivity = nb::scribe::MinSensitivity;
    int MaxSensitivity = nb::scribe::MaxSensitivity;
    int DefaultSensitivity = nb::scribe::DefaultSensitivity;
    std::vector<int> Rates{22050, 44100};
    // A rate among Rates that this program reads halved, every two samples as
    // one (0: none).
    int HalvedRate = 0;
    TRecordingDecoder Decode;
    TDigitizer::TEngineFactory Factory;  // the digitizer's engine; empty for the pulse engine
    // The 2.7 window: commands on a panel of buttons, no menus, no sound input.
    bool ButtonPanel = false;

    // runscribe's patterns carry their own ranges and take no sensitivity.
    bool HasSensitivity() const { return MaxSensitivity > 0; }
    // Why this program cannot read a recording at this rate, or empty.
    std::string RateProblem(int SampleRate) const;
    bool Halves(int SampleRate) const { return HalvedRate != 0 && SampleRate == HalvedRate; }
};

// The header of a recording as its halved samples (THalvedSamples) show it.
TWavInfo HalvedInfo(const TWavInfo& Info);

// A decoder that runs a digitizing session with the engine Factory makes:
// detection from start to end as "START" does, going on at the next leader
// after a damaged block.
TRecordingDecoder DigitizerDecoder(TDigitizer::TEngineFactory Factory);

const TScribeEdition& Tapescribe();
const TScribeEdition& Edgescribe();

}  // namespace nb::scribe

// Automatic calibration: finds the first leader in a recording, measures its
// cells and the first data cells (the sync byte 0 that follows every leader:
// a one cell, then nine zero cells), and sets the three cell patterns and the
// sensitivity from them. A player that runs a few percent fast or slow, a
// recording at either rate, or one with its polarity inverted then decodes
// without setting patterns by hand.
#pragma once

#include "CustomPattern.h"
#include "SampleSource.h"

#include <cstdint>
#include <string>

namespace nb::scribe {

struct TCalibration {
    bool Found = false;
    std::string Error;        // why nothing was found
    TPatternSet Patterns;
    int Sensitivity = 2;
    int64_t LeaderStart = 0;
    int64_t LeaderEnd = 0;    // the first data cell begins here
};

// Searches from From on; RateCode (22 or 44) sets the tolerance unit.
TCalibration Calibrate(const TSampleSource& Source, int64_t From, int RateCode, int Threshold = 127);

}  // namespace nb::scribe

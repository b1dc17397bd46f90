// The version 1 digitizer's calibration, in its own terms: the recording's
// levels give the middle and the band at which its samples are squared
// before peaks and valleys are taken, and its tokens give the patterns.
//
// A leader is a long stretch of tokens that repeat every four (the mixed
// leader's long and short halves, or an even tone), whatever their lengths.
// Behind it every block starts with the sync byte 0: a one cell, nine zero
// cells, then the next byte's start bit, a one. From those cells the one and
// zero patterns are learnt separately, with the short/long threshold taken
// from the histogram of the block's token lengths; the pilot pattern is the
// leader's repeat, in step with the cell that ends it, so the pilot search
// cannot lock one or two tokens out of step. Which letter a cell starts with
// is learnt too, so an inverted recording needs nothing else; a DC offset
// does not matter to peaks and valleys.
#pragma once

#include "RunPattern.h"
#include "SampleSource.h"

#include <cstdint>
#include <string>

namespace nb::scribe {

struct TRunCalibration {
    bool Found = false;
    std::string Error;  // why nothing was found
    TRunPatternSet Patterns;
    int Threshold = 0;        // the longest short half cycle of a data cell, in samples
    int64_t LeaderStart = 0;  // sample numbers of the first leader's first token and of its end
    int64_t LeaderEnd = 0;
};

// Calibrates from the first leader in the samples First .. End-1, which the
// token stream numbers from 0.
TRunCalibration CalibrateRuns(const TSampleSource& Source, int64_t First, int64_t End);

}  // namespace nb::scribe

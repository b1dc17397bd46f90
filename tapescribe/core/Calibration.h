// Automatic calibration: learns a recording's signal from its first leader
// and the block behind it, and sets the three cell patterns, the sensitivity
// and the quantizer from them.
//
// The levels come from the first stretch of strong signal: the middle between
// its low and high level is the threshold (so a DC offset is found), and the
// quantizer holds inside a band around it, as wide as the recording's hiss
// needs. A leader is a long stretch of half cycles whose lengths repeat every
// four halves, whatever its shape (even halves, or high-long low-short
// high-short low-long). The halves behind it split into short and long where
// their lengths' histogram parts best; '1' cells (four short halves) and '0'
// cells (two long) are learnt separately, as their lengths may differ. The
// first data half is a start bit's high half, so its level gives the
// polarity: an inverted recording gets patterns that start low.
#pragma once

#include "CustomPattern.h"
#include "DigitSettings.h"
#include "SampleSource.h"

#include <cstdint>
#include <string>

namespace nb::scribe {

struct TCalibration {
    bool Found = false;
    std::string Error;  // why nothing was found
    TPatternSet Patterns;
    int Sensitivity = 2;
    int64_t LeaderStart = 0;
    int64_t LeaderEnd = 0;  // the first data cell begins here
    int Threshold = 127;    // the middle level
    int Hysteresis = 0;
    bool Inverted = false;  // cycles start with their low half
    int ShortLong = 0;      // halves of about this many samples and more are long
    int Spread = 0;         // the largest distance, in samples, of a half from its token
    int Glitches = 0;       // single-sample runs among the first block's halves

    // The quantizer it found.
    void ApplyTo(TDigitSettings& Settings) const
    {
        Settings.SampleThreshold = Threshold;
        Settings.Hysteresis = Hysteresis;
    }
    // One line for a message list or a command line.
    std::string Summary() const;
};

// Searches from From on; RateCode (22 or 44) sets the tolerance unit.
TCalibration Calibrate(const TSampleSource& Source, int64_t From, int RateCode);

}  // namespace nb::scribe

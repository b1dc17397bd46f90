/*
 * Derives the limits for measured cells from the rate code and the cell lengths; SetRate
 * overwrites the lengths, so those taken from patterns must be set after it.
 */
#include "DigitSettings.h"

#include <algorithm>

namespace nb::scribe {

void TDigitSettings::SetRate(int Code)
{
    if (Code == 22) {
        PilotLength = 36;
        OneLength = 18;
        ZeroLength = 18;
    } else if (Code == 44) {
        PilotLength = 72;
        OneLength = 36;
        ZeroLength = 36;
    } else {
        return;
    }
    RateCode = Code;
    HoldLevel = 127;
    SampleThreshold = 127;
}

void TDigitSettings::SetToleranceFromSensitivity(int Sensitivity)
{
    if (RateCode == 22)
        Tolerance = Sensitivity;
    else if (RateCode == 44)
        Tolerance = 2 * Sensitivity;
}

namespace {
// The span cannot reach beyond the engine's window of 100 samples.
constexpr int LongestSpan = 98;
}  // namespace

int TDigitSettings::PilotMinimum() const
{
    const int fixed = RateCode == 22 ? 24 : RateCode == 44 ? 48
                                                           : 0;
    // A nominal pilot of 36 samples gives 28, above the fixed 24; a code other than 22 or 44 gives
    // 0.
    return fixed ? std::max(fixed, PilotLength * 4 / 5) : 0;
}

int TDigitSettings::OneMaximum() const
{
    const int fixed = RateCode == 22 ? 24 : RateCode == 44 ? 48
                                                           : 0;
    // A nominal one of 18 gives 22, so the fixed 24 stands; from a length of 20 the cell's own 25
    // takes over.
    return fixed ? std::max(fixed, OneLength * 5 / 4) : 0;
}

int TDigitSettings::ZeroMaximum() const
{
    const int fixed = RateCode == 22 ? 21 : RateCode == 44 ? 42
                                                           : 0;
    return fixed ? std::max(fixed, ZeroLength * 5 / 4) : 0;
}

int TDigitSettings::MeasuringSpan() const
{
    const int fixed = RateCode == 22 ? 39 : RateCode == 44 ? 79
                                                           : 1;
    // A pilot of 36 gives a span of 47; one of 80 would give 102 and is cut to 98.
    return RateCode == 22 || RateCode == 44 ? std::clamp(PilotLength * 5 / 4 + 2, fixed, LongestSpan) : fixed;
}

}  // namespace nb::scribe

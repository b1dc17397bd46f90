/*
 * Holds the numbers that depend on the recording rate, chosen by RateCode.
 */
#include "DigitSettings.h"

namespace nb::scribe {

// Tolerance is not touched, so SetToleranceFromSensitivity has to be called again after a rate
// change: sensitivity 2 means 2 samples at code 22 but 4 at 44.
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

int TDigitSettings::PilotMinimum() const { return RateCode == 22 ? 24 : RateCode == 44 ? 48 : 0; }
int TDigitSettings::OneMaximum() const { return RateCode == 22 ? 24 : RateCode == 44 ? 48 : 0; }
int TDigitSettings::ZeroMaximum() const { return RateCode == 22 ? 21 : RateCode == 44 ? 42 : 0; }
// With the first sample this covers 40 or 80 samples, which must fit the engine's window.
int TDigitSettings::MeasuringSpan() const { return RateCode == 22 ? 39 : RateCode == 44 ? 79 : 1; }

}  // namespace nb::scribe

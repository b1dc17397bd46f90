// The edge engine of the 2.7 build: a 50-sample window quantized with a band
// (a sample between 122 and 132 keeps the last level, so small noise around
// the middle makes no edge), and a match that may start up to nine samples
// after the position asked for: the engine slides over noise or misalignment
// onto the cell and reports where it found it in DetStart.
#pragma once

#include "CustDetEngine.h"

namespace nb::scribe {

class TEdgeDetEngine final : public TCustomDigitDetection {
public:
    static constexpr int Samples = 50;
    static constexpr int MaxShift = 9;
    static constexpr int BandLow = 121;   // at or below: low
    static constexpr int BandHigh = 133;  // at or above: high

    using TCustomDigitDetection::TCustomDigitDetection;

    bool MatchPattern(const TCustomPattern& Pattern) override;
    void DetectAt(int64_t Position) override;
    uint8_t Quantize(int Sample) override;
    // The tolerance is the sensitivity itself, whatever the rate.
    void ApplySensitivity(int Sensitivity) override { FSettings.Tolerance = Sensitivity; }

    // The runs of the window from its sample Shift on, as measured.
    const std::vector<TToken>& MeasureAt(int Shift);

private:
    int WindowSamples() const override { return Samples; }

    std::vector<TToken> FMeasured;
    int64_t FPosition = 0;  // the position DetectAt was asked for
    int FShift = 0;         // the shift of the last match
};

}  // namespace nb::scribe

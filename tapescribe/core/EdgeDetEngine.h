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
    // Its fixed band: above 132 high, below 122 low.
    std::optional<TDigitSettings> OwnQuantizer() const override
    {
        TDigitSettings band;
        band.SampleThreshold = (BandLow + BandHigh) / 2;
        band.Hysteresis = (BandHigh - BandLow) / 2 - 1;
        return band;
    }
    // The tolerance is the sensitivity itself, whatever the rate.
    void ApplySensitivity(int Sensitivity) override { FSettings.Tolerance = Sensitivity; }

private:
    int WindowSamples() const override { return Samples; }
    void QuantizeWindow(size_t Count) override;
    // Where the level changes in the window, found once per load: every
    // shift's runs are read from them.
    void WindowLoaded() override;

    // Compares the runs from sample Shift on with Pattern; Sum their length.
    // Returns the shift to try next: Shift itself on a match, MaxShift + 1
    // when no later shift can match.
    int MatchAt(const TCustomPattern& Pattern, int Shift, int& Sum);

    std::vector<int> FChanges;  // indices j with Window[j] != Window[j - 1]
    int64_t FPosition = 0;  // the position DetectAt was asked for
    int FShift = 0;         // the shift of the last match
};

}  // namespace nb::scribe

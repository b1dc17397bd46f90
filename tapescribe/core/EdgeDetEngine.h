// The edge engine of the 2.7 build: a 50-sample window quantized with a band
// (a sample between 122 and 132 keeps the last level, so small noise around
// the middle makes no edge), and a match that may start up to nine samples
// after the position asked for: the engine slides over noise or misalignment
// onto the cell and reports where it found it in DetStart. The band lies
// six levels either side of the quantizer's threshold, so a calibration that
// found the recording's middle level (a DC offset) moves it there.
#pragma once

#include "CustDetEngine.h"

namespace nb::scribe {

class TEdgeDetEngine final : public TCustomDigitDetection {
public:
    static constexpr int Samples = 50;
    static constexpr int MaxShift = 9;
    static constexpr int BandHalfWidth = 6;  // around 127: 121 and below low, 133 and above high

    using TCustomDigitDetection::TCustomDigitDetection;

    bool MatchPattern(const TCustomPattern& Pattern) override;
    void DetectAt(int64_t Position) override;
    uint8_t Quantize(int Sample) override;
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
    int64_t FPosition = 0;      // the position DetectAt was asked for
    int FShift = 0;             // the shift of the last match
};

}  // namespace nb::scribe

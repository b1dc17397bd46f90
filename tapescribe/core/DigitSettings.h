// The digitizer's settings: the rate code, the quantizer and the tolerance
// with which measured runs are compared to the cell patterns. One set per
// program; the engine and the detection runs share it by reference.
#pragma once

namespace nb::scribe {

struct TDigitSettings {
    int RateCode = 22;
    int SampleThreshold = 127;
    // Half the width of the band around the threshold inside which the
    // quantizer holds its level; 0 holds only on the threshold itself. A
    // calibration widens it above a recording's hiss.
    int Hysteresis = 0;
    int HoldLevel = 127;
    int Tolerance = 1;
    int PilotLength = 36;
    int OneLength = 18;
    int ZeroLength = 18;

    // 22 or 44: the nominal cell lengths for that rate and a fresh quantizer.
    // Any other code is ignored.
    void SetRate(int Code);
    // Sensitivity 1..5 as a tolerance in samples: s at 22050 Hz, 2s at 44100.
    void SetToleranceFromSensitivity(int Sensitivity);

    // One quantizer step: 255 above the band around the threshold, 0 below
    // it, Hold inside it.
    int Quantize(int Sample, int Hold) const
    {
        return Sample > SampleThreshold + Hysteresis ? 255 : Sample < SampleThreshold - Hysteresis ? 0
                                                                                                   : Hold;
    }

    // Rate-dependent limits: a pilot must measure more than PilotMinimum, a
    // one less than OneMaximum, a zero less than ZeroMaximum; MeasuringSpan is
    // how many samples after the first a measurement looks at. Each is the
    // rate's fixed value, moved where the cell lengths (from the patterns)
    // need it: real recordings have cells up to a third longer than the
    // nominal ones, a player may run 8 % slow, and a pilot that measured only
    // three of its four runs must not pass for a whole one.
    int PilotMinimum() const;
    int OneMaximum() const;
    int ZeroMaximum() const;
    int MeasuringSpan() const;
};

inline constexpr int MinSensitivity = 1;
inline constexpr int MaxSensitivity = 5;
inline constexpr int DefaultSensitivity = 2;

}  // namespace nb::scribe

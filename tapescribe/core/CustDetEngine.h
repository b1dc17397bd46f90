// The detection engine interface: classifies the cell that begins at a sample
// as a pilot, a one, a zero or nothing, against the three cell patterns.
//
// The engine reads a window of 100 samples at a time from the source given by
// Attach, and quantizes them to two levels with a hold at the threshold; the
// hold carries from one quantization to the next, across windows and the
// plot's filtered view. Settings and patterns belong to the caller and are
// read live, so a change of sensitivity or a new pattern applies at once.
#pragma once

#include "ByteDetected.h"
#include "CustomPattern.h"
#include "DigitSettings.h"
#include "SampleSource.h"

#include <array>
#include <string>

namespace nb::scribe {

class TCustomDigitDetection {
public:
    static constexpr int WindowSize = 101;

    TCustomDigitDetection(TDigitSettings& Settings, TPatternSet& Patterns);
    virtual ~TCustomDigitDetection() = default;

    std::array<uint8_t, WindowSize> Window{};
    uint8_t DetValue = CellNothing;
    int DetLength = 0;
    // Where the classified cell begins: the position asked for, or a little
    // later when the engine slid over noise onto the cell.
    int64_t DetStart = 0;
    std::string DetText;
    bool Problem = false;
    bool PilotMode = false;  // prefer a pilot over a zero when both match

    virtual bool IsOne() { return MatchPattern(FPatterns.One); }
    virtual bool IsPilot() { return MatchPattern(FPatterns.Pilot); }
    virtual bool IsZero() { return MatchPattern(FPatterns.Zero); }
    virtual bool MatchPattern(const TCustomPattern& Pattern);
    virtual void DetectAt(int64_t Position);
    virtual uint8_t Quantize(int Sample);
    // Lets an engine move the position onto the nearest cell edge before a
    // manual step; this one leaves it.
    virtual int64_t FixEdge(int64_t Position) { return Position; }
    // True when at least 9 of the last 10 detected bytes are 0: the zeros
    // that close every block on tape.
    virtual bool IsBlockEnd() const;
    // The tolerance for a sensitivity setting: by default s samples at
    // 22050 Hz and 2s at 44100.
    virtual void ApplySensitivity(int Sensitivity) { FSettings.SetToleranceFromSensitivity(Sensitivity); }

    // Window[0..n-1] from P on, n = WindowSamples() (0 past the end); when
    // Quantized, entries 0..n are replaced by their quantized levels.
    void LoadWindow(int64_t P, bool Quantized);
    void Attach(const TSampleSource* Source, const TByteList* Bytes);
    // A pattern with the runs of Length samples (at most WindowSamples() - 1) from Start.
    TCustomPattern PatternFromSelection(int64_t Start, int Length);

    const TSampleSource* Source() const { return FSource; }

protected:
    // How many samples a window load reads.
    virtual int WindowSamples() const { return WindowSize - 1; }
    // Replaces Window[0..Count-1] by their quantized levels, in order.
    virtual void QuantizeWindow(size_t Count);
    // Called after every window load.
    virtual void WindowLoaded() {}
    // The cell from what the three patterns said, with the length each measured:
    // a pilot gives way to a one, a zero to a one, and a pilot and a zero to each
    // other by PilotMode. Sets DetValue, DetText, DetLength and Problem.
    void Classify(bool Pilot, bool One, bool Zero, int PilotLength, int OneLength, int ZeroLength);

    TDigitSettings& FSettings;
    TPatternSet& FPatterns;
    const TSampleSource* FSource = nullptr;
    const TByteList* FBytes = nullptr;
};

// The pulse engine: cuts the window into runs of equal level and compares
// their lengths with the pattern's tokens.
class TPulseDetEngine final : public TCustomDigitDetection {
public:
    using TCustomDigitDetection::TCustomDigitDetection;

    bool MatchPattern(const TCustomPattern& Pattern) override;
    void DetectAt(int64_t Position) override;
    uint8_t Quantize(int Sample) override;

    // The runs of the window as measured (at most four tokens).
    const std::vector<TToken>& MeasuredRuns();

private:
    void WindowLoaded() override { FMeasuredValid = false; }
    void MeasureRuns();

    std::vector<TToken> FMeasured;
    // The largest share by which a run of the last matched pattern missed
    // its token.
    double FMiss = 0;
    // Where each measured run ends, counted from the window's first sample.
    std::vector<int> FEnds;
    int FTransitions = 0;
    // The window is measured once per load; the three patterns compare
    // against the same runs.
    bool FMeasuredValid = false;
};

}  // namespace nb::scribe

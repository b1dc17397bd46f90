#include "EdgeDetEngine.h"

#include <cstdlib>

namespace nb::scribe {

uint8_t TEdgeDetEngine::Quantize(int Sample)
{
    if (Sample >= BandHigh)
        FSettings.HoldLevel = 255;
    else if (Sample <= BandLow)
        FSettings.HoldLevel = 0;
    return static_cast<uint8_t>(FSettings.HoldLevel);
}

const std::vector<TToken>& TEdgeDetEngine::MeasureAt(int Shift)
{
    // The window is quantized already, so its levels are compared directly;
    // a run of one sample makes no token and the last run of the span none.
    FMeasured.clear();
    const size_t s = static_cast<size_t>(Shift);
    uint8_t prev = Window[s];
    int run = 1;
    for (size_t j = 1; j <= static_cast<size_t>(Samples - 2 * Shift); ++j) {
        const uint8_t cur = Window[s + j];
        if (cur == prev) {
            ++run;
            continue;
        }
        if (run > 1)
            FMeasured.push_back({prev < cur ? 'L' : 'H', run});
        run = 1;
        prev = cur;
    }
    // As if each sample had passed the quantizer again: the hold ends on the last.
    FSettings.HoldLevel = prev;
    return FMeasured;
}

bool TEdgeDetEngine::MatchPattern(const TCustomPattern& Pattern)
{
    for (int shift = 0; shift <= MaxShift; ++shift) {
        const std::vector<TToken>& measured = MeasureAt(shift);
        if (measured.empty())
            continue;
        int sum = 0;
        bool failed = false;
        for (size_t k = 0; k < Pattern.Tokens.size() && k < measured.size() && !failed; ++k) {
            const TToken& p = Pattern.Tokens[k];
            const TToken& m = measured[k];
            sum += m.Run;
            failed = p.Kind == 0 || p.Kind != m.Kind || std::abs(m.Run - p.Run) > FSettings.Tolerance;
        }
        if (!failed) {
            FShift = shift;
            DetLength = sum;
            return true;
        }
    }
    FShift = MaxShift + 1;
    return false;
}

void TEdgeDetEngine::DetectAt(int64_t Position)
{
    LoadWindow(Position, true);
    FPosition = Position;
    bool pilot = IsPilot();
    const int lenP = DetLength;
    const int shiftP = FShift;
    bool one = IsOne();
    const int lenO = DetLength;
    const int shiftO = FShift;
    bool zero = IsZero();
    const int lenZ = DetLength;
    const int shiftZ = FShift;

    pilot = pilot && !one;
    if (pilot && zero) {
        if (PilotMode)
            zero = false;
        else
            pilot = false;
    }
    if (one && !pilot)
        zero = false;

    DetText.clear();
    if (pilot) DetText += "Pilot";
    if (one) DetText += " One";
    if (zero) DetText += " Zero";
    if (DetText.empty()) DetText = "Not Detected";

    DetValue = pilot ? CellPilot : one ? CellOne : zero ? CellZero : CellNothing;
    DetLength = pilot ? lenP : one ? lenO : zero ? lenZ : FSettings.OneLength;
    DetStart = FPosition + (pilot ? shiftP : one ? shiftO : zero ? shiftZ : 0);
    Problem = !(pilot || one || zero);
    if (Problem)
        DetText += " (PROBLEM)";
}

}  // namespace nb::scribe

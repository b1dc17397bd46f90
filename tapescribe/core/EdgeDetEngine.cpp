#include "EdgeDetEngine.h"

#include <algorithm>
#include <cstdlib>

namespace nb::scribe {

namespace {

// The band quantizer on a hold level.
inline uint8_t Band(int Sample, int Low, int High, int& Hold)
{
    if (Sample >= High)
        Hold = 255;
    else if (Sample <= Low)
        Hold = 0;
    return static_cast<uint8_t>(Hold);
}

}  // namespace

uint8_t TEdgeDetEngine::Quantize(int Sample)
{
    return Band(Sample, FSettings.SampleThreshold - BandHalfWidth, FSettings.SampleThreshold + BandHalfWidth,
                FSettings.HoldLevel);
}

void TEdgeDetEngine::QuantizeWindow(size_t Count)
{
    // Every window load passes here: the quantizer inlined on a local hold.
    int hold = FSettings.HoldLevel;
    const int low = FSettings.SampleThreshold - BandHalfWidth;
    const int high = FSettings.SampleThreshold + BandHalfWidth;
    for (size_t i = 0; i < Count; ++i)
        Window[i] = Band(Window[i], low, high, hold);
    FSettings.HoldLevel = hold;
}

void TEdgeDetEngine::WindowLoaded()
{
    FChanges.clear();
    for (int j = 1; j <= Samples; ++j)
        if (Window[static_cast<size_t>(j)] != Window[static_cast<size_t>(j - 1)])
            FChanges.push_back(j);
}

int TEdgeDetEngine::MatchAt(const TCustomPattern& Pattern, int Shift, int& Sum)
{
    // The span runs from Shift to Samples - Shift. Each change of level in it
    // ends a run; a run of one sample makes no token and the last run of the
    // span none. The runs are compared as they are measured, and only as far
    // as the pattern goes. The window is quantized already.
    const int last = Samples - Shift;
    // As if each sample of the span had passed the quantizer again: the hold
    // ends on the span's last level.
    FSettings.HoldLevel = Window[static_cast<size_t>(last)];
    Sum = 0;
    size_t k = 0;
    int start = Shift;
    int firstChange = 0;
    for (int change : FChanges) {
        if (change <= Shift)
            continue;
        if (change > last || k >= Pattern.Tokens.size())
            break;
        if (!firstChange)
            firstChange = change;
        const int run = change - start;
        const char kind = Window[static_cast<size_t>(start)] < Window[static_cast<size_t>(change)] ? 'L' : 'H';
        start = change;
        if (run < 2)
            continue;
        const TToken& p = Pattern.Tokens[k++];
        Sum += run;
        const bool sameKind = p.Kind != 0 && p.Kind == kind;
        if (sameKind && std::abs(run - p.Run) <= FSettings.Tolerance)
            continue;
        // A later shift inside the same first run measures the same tokens
        // after the first, and the first of the same kind, as long as the
        // failing run still ends inside the span: those shifts fail alike.
        if (k == 1 && sameKind)
            return Shift + 1;
        return std::max(Shift + 1, std::min(firstChange - 1, Samples - change));
    }
    // No token measured: no match at this shift.
    if (k == 0)
        return Shift + 1;
    if (k < Pattern.Tokens.size()) {
        // A pilot cell longer than the span (a slow leader's, slid onto)
        // matches on the runs the span holds, and still ends where its
        // pattern says, so the search looks for the next one at its start,
        // not inside its last run. A data cell always fits in the span: one
        // cut short is the signal's end, not a cell.
        if (&Pattern != &FPatterns.Pilot)
            return Shift + 1;
        for (size_t rest = k; rest < Pattern.Tokens.size(); ++rest)
            Sum += Pattern.Tokens[rest].Run;
    }
    return Shift;
}

bool TEdgeDetEngine::MatchPattern(const TCustomPattern& Pattern)
{
    for (int shift = 0; shift <= MaxShift;) {
        int sum = 0;
        const int next = MatchAt(Pattern, shift, sum);
        if (next == shift) {
            FShift = shift;
            DetLength = sum;
            return true;
        }
        shift = next;
    }
    FShift = MaxShift + 1;
    // The hold as the last shift's measurement leaves it.
    FSettings.HoldLevel = Window[static_cast<size_t>(Samples - MaxShift)];
    return false;
}

void TEdgeDetEngine::DetectAt(int64_t Position)
{
    LoadWindow(Position, true);
    FPosition = Position;
    const bool pilot = IsPilot();
    const int lenP = DetLength;
    const int shiftP = FShift;
    const bool one = IsOne();
    const int lenO = DetLength;
    const int shiftO = FShift;
    const bool zero = IsZero();
    const int lenZ = DetLength;
    const int shiftZ = FShift;
    Classify(pilot, one, zero, lenP, lenO, lenZ);
    DetStart = FPosition + (DetValue == CellPilot  ? shiftP
                            : DetValue == CellOne  ? shiftO
                            : DetValue == CellZero ? shiftZ
                                                   : 0);
}

}  // namespace nb::scribe

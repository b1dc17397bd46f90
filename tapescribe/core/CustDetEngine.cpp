#include "CustDetEngine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace nb::scribe {

namespace {

// Marked noreturn so that stubs with a return type need no return statement.
[[noreturn]] void MustOverride()
{
    throw std::logic_error("You must override this method");
}

}  // namespace

TCustomDigitDetection::TCustomDigitDetection(TDigitSettings& Settings, TPatternSet& Patterns)
    : FSettings(Settings), FPatterns(Patterns)
{
}

bool TCustomDigitDetection::MatchPattern(const TCustomPattern&)
{
    MustOverride();
}
void TCustomDigitDetection::DetectAt(int64_t)
{
    MustOverride();
}
uint8_t TCustomDigitDetection::Quantize(int)
{
    MustOverride();
}

bool TCustomDigitDetection::IsBlockEnd() const
{
    // Ten bytes are required before counting, which also keeps the unsigned subtraction below from
    // wrapping.
    if (!FBytes || FBytes->Count() < 10)
        return false;
    int zeros = 0;
    for (size_t i = FBytes->Count() - 10; i < FBytes->Count(); ++i)
        zeros += (*FBytes)[i].Value == 0;
    return zeros >= 9;
}

void TCustomDigitDetection::LoadWindow(int64_t P, bool Quantized)
{
    // Clearing first means a short read, or no source at all, leaves zeros rather than samples of
    // the previous window.
    Window.fill(0);
    const size_t samples = static_cast<size_t>(WindowSamples());
    if (FSource)
        FSource->Read(P, std::span<uint8_t>(Window.data(), samples));
    // One entry past the samples read is quantized as well, because PatternFromSelection looks at
    // it when the selection has its full length.
    if (Quantized)
        QuantizeWindow(samples + 1);
    WindowLoaded();
}

void TCustomDigitDetection::QuantizeWindow(size_t Count)
{
    // Must run from first to last: a sample on the threshold takes the level of the one before it.
    for (size_t i = 0; i < Count; ++i)
        Window[i] = Quantize(Window[i]);
}

void TCustomDigitDetection::Classify(bool Pilot, bool One, bool Zero, int PilotLength, int OneLength, int ZeroLength)
{
    Pilot = Pilot && !One;
    if (Pilot && Zero) {
        if (PilotMode)
            Zero = false;
        else
            Pilot = false;
    }
    if (One)
        Zero = false;

    DetText.clear();
    if (Pilot)
        DetText += "Pilot";
    if (One)
        DetText += " One";
    if (Zero)
        DetText += " Zero";
    if (DetText.empty())
        DetText = "Not Detected";

    DetValue = Pilot ? CellPilot : One ? CellOne
                               : Zero  ? CellZero
                                       : CellNothing;
    DetLength = Pilot ? PilotLength : One ? OneLength
                                  : Zero  ? ZeroLength
                                          : FSettings.OneLength;
    Problem = !(Pilot || One || Zero);
    if (Problem)
        DetText += " (PROBLEM)";
}

void TCustomDigitDetection::Attach(const TSampleSource* Source, const TByteList* Bytes)
{
    // Both pointers are borrowed and must stay valid while attached. A null source gives windows
    // of zeros, and a null byte list means IsBlockEnd is false.
    FSource = Source;
    FBytes = Bytes;
}

TCustomPattern TCustomDigitDetection::PatternFromSelection(int64_t Start, int Length)
{
    // The loop reads one past the length, which must stay inside the samples loaded.
    Length = std::clamp(Length, 1, WindowSamples() - 1);
    TCustomPattern pattern;
    pattern.PatternLength = Length;
    LoadWindow(Start, true);
    int prev = Quantize(Window[0]);
    int run = 1;
    for (int i = 1; i <= Length + 1; ++i) {
        const int cur = Quantize(Window[static_cast<size_t>(i)]);
        if (cur == prev) {
            ++run;
        } else {
            // A rise in level ends a low run, a fall ends a high one.
            pattern.Tokens.push_back({prev < cur ? 'L' : 'H', run});
            run = 1;
        }
        prev = cur;
    }
    // The loop looks two samples past the selection, so a last run of one or two lies wholly
    // outside it and is dropped. With 9 high and 9 low samples selected and a high run following,
    // the result is H9 L9.
    if (run > 2)
        pattern.Tokens.push_back({prev > 126 ? 'H' : 'L', run});
    return pattern;
}

uint8_t TPulseDetEngine::Quantize(int Sample)
{
    FSettings.HoldLevel = FSettings.Quantize(Sample, FSettings.HoldLevel);
    return static_cast<uint8_t>(FSettings.HoldLevel);
}

void TPulseDetEngine::MeasureRuns()
{
    FMeasured.clear();
    FEnds.clear();
    const int threshold = FSettings.SampleThreshold;
    // The quantizer inlined on a local hold level: this loop is where a
    // whole recording's time goes.
    int hold = FSettings.HoldLevel;
    const auto quantize = [&](int Sample) { return hold = FSettings.Quantize(Sample, hold); };
    // A quantizer with a band is one learnt from the recording, and it reads
    // the window on its own: the held level belongs to wherever the last
    // window ended, so a window that starts inside the band (on an edge)
    // takes its side of the threshold; and a window that starts on the last
    // sample before an edge begins at that edge, so the sample does not use
    // up one of the four transitions.
    int first = 0;
    if (FSettings.Hysteresis > 0) {
        hold = Window[0] > threshold ? 255 : 0;
        const int level = hold;
        if (quantize(Window[1]) != level)
            first = 1;
        else
            hold = level;
    }
    int prev = quantize(Window[static_cast<size_t>(first)]);
    int run = 1;
    FTransitions = 1;
    int highest = -5;
    int lowest = 70000;
    const int span = FSettings.MeasuringSpan();
    for (int j = first + 1; j <= span + first; ++j) {
        const int raw = Window[static_cast<size_t>(j)];
        const int cur = quantize(raw);
        highest = std::max(highest, raw);
        lowest = std::min(lowest, raw);
        if (cur == prev) {
            ++run;
            continue;
        }
        if (run >= 2) {
            if (cur > prev)
                FMeasured.push_back({lowest > threshold - 10 ? 'k' : 'L', run});
            else
                FMeasured.push_back({highest < threshold + 10 ? 'j' : 'H', run});
            FEnds.push_back(j);
            highest = -5;
            lowest = 70000;
        }
        run = 1;
        prev = cur;
        if (++FTransitions > 4)
            break;
    }
    FSettings.HoldLevel = hold;
    FMeasuredValid = true;
}

const std::vector<TToken>& TPulseDetEngine::MeasuredRuns()
{
    if (!FMeasuredValid)
        MeasureRuns();
    return FMeasured;
}

bool TPulseDetEngine::MatchPattern(const TCustomPattern& Pattern)
{
    const std::vector<TToken>& measured = MeasuredRuns();
    if (measured.empty())
        return false;
    // The cell's length runs to the end of its last run, so the samples of a
    // one-sample run inside it (a noisy edge) count too and the next cell
    // starts on its own first sample instead of one early.
    int length = 0;
    double miss = 0;
    const size_t count = Pattern.Tokens.size();
    for (size_t k = 0; k < count && k < measured.size(); ++k) {
        const TToken& p = Pattern.Tokens[k];
        const TToken& m = measured[k];
        length = FEnds[k];
        if (p.Kind == 0 || p.Kind != m.Kind)
            return false;
        const bool lastWithMore = k + 1 == count && FTransitions > 4;
        if (lastWithMore)
            continue;
        if (std::abs(p.Run - m.Run) > FSettings.Tolerance)
            return false;
        if (p.Run > 0)
            miss = std::max(miss, std::abs(p.Run - m.Run) / static_cast<double>(p.Run));
    }
    DetLength = length;
    FMiss = miss;
    return true;
}

void TPulseDetEngine::DetectAt(int64_t Position)
{
    LoadWindow(Position, false);
    DetStart = Position;
    const bool pilot = IsPilot() && DetLength > FSettings.PilotMinimum();
    const int lenP = DetLength;
    bool one = IsOne() && DetLength < FSettings.OneMaximum();
    const int lenO = DetLength;
    const double missO = FMiss;
    const bool zero = IsZero() && DetLength < FSettings.ZeroMaximum();
    const int lenZ = DetLength;
    // Where short and long halves lie close (a fast player after a 7350 Hz
    // step), a zero cell's long halves may pass for a one's short ones: the
    // pattern that fits closer, in proportion to its lengths, takes the cell.
    if (one && zero && FMiss < missO)
        one = false;
    Classify(pilot, one, zero, lenP, lenO, lenZ);
}

}  // namespace nb::scribe

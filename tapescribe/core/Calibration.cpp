#include "Calibration.h"

#include "DigitSettings.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace nb::scribe {

namespace {

struct TRun {
    bool High = false;
    int64_t Start = 0;
    int Length = 0;
};

// Leader runs in a row needed to accept a leader: a dozen cells of four runs.
constexpr size_t LeaderRuns = 48;
// A cycle (two runs) belongs to the leader while within these factors of
// the leader's typical cycle; a one cell's cycles are about 0.6 of it.
constexpr double LeaderLow = 0.74;
constexpr double LeaderHigh = 1.4;
// Leader cells averaged into the pilot pattern.
constexpr size_t PilotCellsAveraged = 8;
// Runs of the sync byte 0 behind the leader: a one cell (4 runs), nine zero
// cells (2 runs each), then the next byte's start bit (a one cell).
constexpr size_t SyncRuns = 4 + 9 * 2 + 4;
constexpr size_t ChunkSize = 64 * 1024;

// Quantized runs from From on, with single-sample glitches folded into the
// runs around them, until Enough says stop or the source ends.
class TRunReader {
public:
    TRunReader(const TSampleSource& Source, int64_t From, int Threshold)
        : FSource(Source), FPos(From), FThreshold(Threshold), FBuffer(ChunkSize) {}

    bool Next(TRun& Run)
    {
        while (FRuns.size() < 3 && Fill()) {}
        if (FRuns.empty())
            return false;
        // A glitch of one sample between two runs of the other level joins them.
        while (FRuns.size() >= 3 && FRuns[1].Length == 1) {
            FRuns[0].Length += 1 + FRuns[2].Length;
            FRuns.erase(FRuns.begin() + 1, FRuns.begin() + 3);
            while (FRuns.size() < 3 && Fill()) {}
        }
        Run = FRuns.front();
        FRuns.pop_front();
        return true;
    }

private:
    // Reads one chunk into the pending runs; false at the end.
    bool Fill()
    {
        const size_t got = FSource.Read(FPos, FBuffer);
        if (got == 0) {
            if (FCurrent.Length > 0) {
                FRuns.push_back(FCurrent);
                FCurrent.Length = 0;
                return true;
            }
            return false;
        }
        for (size_t i = 0; i < got; ++i) {
            const int v = FBuffer[i];
            if (v > FThreshold) FHigh = true;
            else if (v < FThreshold) FHigh = false;
            if (FCurrent.Length > 0 && FCurrent.High == FHigh) {
                ++FCurrent.Length;
            } else {
                if (FCurrent.Length > 0)
                    FRuns.push_back(FCurrent);
                FCurrent = {FHigh, FPos + static_cast<int64_t>(i), 1};
            }
        }
        FPos += static_cast<int64_t>(got);
        return true;
    }

    const TSampleSource& FSource;
    int64_t FPos;
    int FThreshold;
    std::vector<uint8_t> FBuffer;
    std::deque<TRun> FRuns;  // taken from the front, run by run
    TRun FCurrent;
    bool FHigh = true;
};

// The mean without the highest and lowest eighth, so a silence or a glitch
// at the candidate's edge does not move it.
double TrimmedMean(std::vector<int> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t cut = Values.size() / 8;
    double sum = 0;
    for (size_t i = cut; i < Values.size() - cut; ++i)
        sum += Values[i];
    return sum / static_cast<double>(Values.size() - 2 * cut);
}

// The mean of each run position over Cells cells of Width runs starting at First.
std::vector<double> MeanCell(const std::vector<TRun>& Runs, size_t First, size_t Width, size_t Cells)
{
    std::vector<double> mean(Width, 0.0);
    for (size_t c = 0; c < Cells; ++c)
        for (size_t k = 0; k < Width; ++k)
            mean[k] += Runs[First + c * Width + k].Length;
    for (double& m : mean)
        m /= static_cast<double>(Cells);
    return mean;
}

TCustomPattern PatternOf(const std::vector<TRun>& Runs, size_t First, const std::vector<double>& Mean)
{
    TCustomPattern pattern;
    for (size_t k = 0; k < Mean.size(); ++k) {
        const int run = static_cast<int>(std::lround(Mean[k]));
        pattern.Tokens.push_back({Runs[First + k].High ? 'H' : 'L', run});
        pattern.PatternLength += run;
    }
    return pattern;
}

// The largest distance of a run from its token over Cells cells.
double Deviation(const std::vector<TRun>& Runs, size_t First, const TCustomPattern& Pattern, size_t Cells)
{
    double worst = 0;
    const size_t width = Pattern.Tokens.size();
    for (size_t c = 0; c < Cells; ++c)
        for (size_t k = 0; k < width; ++k)
            worst = std::max(worst, std::abs(double(Runs[First + c * width + k].Length - Pattern.Tokens[k].Run)));
    return worst;
}

}  // namespace

TCalibration Calibrate(const TSampleSource& Source, int64_t From, int RateCode, int Threshold)
{
    TCalibration result;
    TRunReader reader(Source, From, Threshold);
    std::vector<TRun> runs;   // the leader candidate and what follows it
    size_t leaderFirst = 0;   // index in runs where the candidate starts
    TRun run;
    // Grow a candidate while each pair of runs (one cycle) stays near the
    // candidate's typical cycle; a short cycle after enough leader ends the
    // leader (a one cell's cycles are about 0.6 of a leader's), anything else
    // out of band restarts the search.
    size_t leaderEnd = 0;
    bool leader = false;
    while (reader.Next(run)) {
        runs.push_back(run);
        if (leader) {
            if (runs.size() - leaderEnd >= SyncRuns)
                break;
            continue;
        }
        const size_t count = runs.size() - leaderFirst;
        if (count < 9)
            continue;
        std::vector<int> pairs;
        for (size_t i = std::max(leaderFirst + 1, runs.size() - std::min<size_t>(count, 64)); i + 1 < runs.size(); ++i)
            pairs.push_back(runs[i - 1].Length + runs[i].Length);
        const double typical = TrimmedMean(pairs);
        const double pair = runs[runs.size() - 2].Length + run.Length;
        if (pair >= LeaderLow * typical && pair <= LeaderHigh * typical && typical >= 6)
            continue;
        if (count - 2 >= LeaderRuns && pair < LeaderLow * typical) {
            leader = true;
            leaderEnd = runs.size() - 2;
            continue;
        }
        leaderFirst = runs.size() - 1;
        if (leaderFirst > 4096) {
            runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(leaderFirst));
            leaderFirst = 0;
        }
    }
    if (!leader) {
        result.Error = "No leader found to calibrate from";
        return result;
    }
    if (runs.size() - leaderEnd < SyncRuns) {
        result.Error = "The recording ends right after its first leader";
        return result;
    }
    const size_t leaderRuns = leaderEnd - leaderFirst;
    const size_t pilotCells = std::min(PilotCellsAveraged, leaderRuns / 4 - 1);
    const size_t pilotFirst = leaderEnd - pilotCells * 4;
    result.Patterns.Pilot = PatternOf(runs, pilotFirst, MeanCell(runs, pilotFirst, 4, pilotCells));

    // The sync byte: one cell, nine zero cells, and the next start bit.
    const size_t oneFirst = leaderEnd;
    const size_t zeroFirst = leaderEnd + 4;
    const size_t nextOne = zeroFirst + 18;
    std::vector<double> one = MeanCell(runs, oneFirst, 4, 1);
    const std::vector<double> oneNext = MeanCell(runs, nextOne, 4, 1);
    for (size_t k = 0; k < 4; ++k)
        one[k] = (one[k] + oneNext[k]) / 2;
    result.Patterns.One = PatternOf(runs, oneFirst, one);
    result.Patterns.Zero = PatternOf(runs, zeroFirst, MeanCell(runs, zeroFirst, 2, 9));

    const TCustomPattern& onePattern = result.Patterns.One;
    const TCustomPattern& zeroPattern = result.Patterns.Zero;
    // A zero's runs are clearly longer than a one's; anything else is not a sync byte.
    if (zeroPattern.Tokens[0].Run < onePattern.Tokens[0].Run * 1.3 ||
        runs[oneFirst].High != runs[zeroFirst].High || runs[oneFirst].High != runs[nextOne].High) {
        result.Error = "The cells after the first leader do not look like a block's sync byte";
        return result;
    }

    const double deviation = std::max({Deviation(runs, pilotFirst, result.Patterns.Pilot, pilotCells),
                                       Deviation(runs, oneFirst, onePattern, 1),
                                       Deviation(runs, nextOne, onePattern, 1),
                                       Deviation(runs, zeroFirst, zeroPattern, 9)});
    const int unit = RateCode == 44 ? 2 : 1;
    // One sample of headroom over what was measured, and always below the
    // difference between a one's first run and a zero's.
    const int wanted = static_cast<int>(std::ceil(deviation)) + 1;
    int sensitivity = std::clamp((wanted + unit - 1) / unit, DefaultSensitivity, MaxSensitivity);
    const int separation = zeroPattern.Tokens[0].Run - onePattern.Tokens[0].Run;
    while (sensitivity > MinSensitivity && sensitivity * unit >= separation)
        --sensitivity;
    result.Sensitivity = sensitivity;
    result.LeaderStart = runs[leaderFirst].Start;
    result.LeaderEnd = runs[leaderEnd].Start;
    result.Found = true;
    return result;
}

}  // namespace nb::scribe

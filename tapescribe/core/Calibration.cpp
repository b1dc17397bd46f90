#include "Calibration.h"

#include "LengthSplit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <span>
#include <vector>

namespace nb::scribe {

namespace {

struct TRun {
    bool High = false;
    int64_t Start = 0;
    int Length = 0;
};

constexpr size_t ChunkSize = 64 * 1024;
// Level analysis: blocks of samples; a block whose 5th and 95th percentile
// lie this far apart holds signal, and this many such blocks in a row are
// the stretch the levels are taken from.
constexpr size_t LevelBlock = 2048;
constexpr int StrongSpread = 48;
constexpr int StrongBlocks = 6;
// The quantizer's bands tried: these shares of the distance between middle
// and level.
constexpr double BandShares[] = {0.0, 0.1, 0.2, 0.3};
// A leader: this many halves in a row, each within LeaderSlack (relative, at
// least two samples) of the mean at its place of the period. Data never
// repeats every four halves for this long; a real leader has 8192 halves.
constexpr size_t LeaderHalves = 256;
constexpr double LeaderSlack = 0.2;
// Four halves: the mixed leader's period, and twice an even leader's.
constexpr size_t LeaderPeriod = 4;
// Leader halves the pilot pattern is learnt from, and data halves taken behind it.
constexpr size_t PilotHalves = 128;
constexpr size_t DataHalves = 8000;
// Cells after the leader needed to learn the cell patterns: the sync byte,
// the length and at least a few data bytes.
constexpr size_t MinimumCells = 40;
// The share of outliers left out at each end when a token's range is taken.
constexpr double OutlierShare = 0.02;

// The samples' levels from the first stretch of strong signal.
struct TLevels {
    bool Found = false;
    int Low = 0;
    int High = 255;
};

TLevels FindLevels(const TSampleSource& Source, int64_t From)
{
    std::vector<uint8_t> block(LevelBlock);
    std::vector<int> lows, highs;
    for (int64_t pos = From;; pos += static_cast<int64_t>(LevelBlock)) {
        const size_t got = Source.Read(pos, block);
        if (got < LevelBlock / 2)
            return {};
        std::array<int, 256> histogram{};
        for (size_t i = 0; i < got; ++i)
            ++histogram[block[i]];
        const auto percentile = [&](double Share) {
            const auto wanted = static_cast<int>(Share * static_cast<double>(got));
            int seen = 0;
            for (int v = 0; v < 256; ++v)
                if ((seen += histogram[static_cast<size_t>(v)]) > wanted)
                    return v;
            return 255;
        };
        const int low = percentile(0.05), high = percentile(0.95);
        if (high - low < StrongSpread) {
            lows.clear();
            highs.clear();
            continue;
        }
        lows.push_back(low);
        highs.push_back(high);
        if (lows.size() == StrongBlocks) {
            std::sort(lows.begin(), lows.end());
            std::sort(highs.begin(), highs.end());
            return {true, lows[StrongBlocks / 2], highs[StrongBlocks / 2]};
        }
    }
}

// Quantized runs from From on, with single-sample glitches folded into the
// runs around them.
class TRunReader {
public:
    TRunReader(const TSampleSource& Source, int64_t From, const TDigitSettings& Quantizer)
        : FSource(Source), FPos(From), FQuantizer(Quantizer), FBuffer(ChunkSize) {}

    bool Next(TRun& Run)
    {
        while (FRuns.size() < 3 && Fill()) {
        }
        if (FRuns.empty())
            return false;
        while (FRuns.size() >= 3 && FRuns[1].Length == 1) {
            ++FGlitches;
            FRuns[0].Length += 1 + FRuns[2].Length;
            FRuns.erase(FRuns.begin() + 1, FRuns.begin() + 3);
            while (FRuns.size() < 3 && Fill()) {
            }
        }
        Run = FRuns.front();
        FRuns.pop_front();
        return true;
    }
    // Single-sample runs folded so far.
    size_t Glitches() const { return FGlitches; }

private:
    bool Fill()
    {
        const size_t got = FSource.Read(FPos, FBuffer);
        if (got == 0) {
            if (FCurrent.Length == 0)
                return false;
            FRuns.push_back(FCurrent);
            FCurrent.Length = 0;
            return true;
        }
        for (size_t i = 0; i < got; ++i) {
            FHold = FQuantizer.Quantize(FBuffer[i], FHold);
            const bool high = FHold == 255;
            if (FCurrent.Length > 0 && FCurrent.High == high) {
                ++FCurrent.Length;
            } else {
                if (FCurrent.Length > 0)
                    FRuns.push_back(FCurrent);
                FCurrent = {high, FPos + static_cast<int64_t>(i), 1};
            }
        }
        FPos += static_cast<int64_t>(got);
        return true;
    }

    const TSampleSource& FSource;
    int64_t FPos;
    const TDigitSettings& FQuantizer;
    std::vector<uint8_t> FBuffer;
    std::deque<TRun> FRuns;
    TRun FCurrent;
    int FHold = 255;
    size_t FGlitches = 0;
};

// A stretch of runs that repeats with one period: the mean length at each
// place of the period follows the runs slowly, and a run belongs to the
// stretch while it stays near its place's mean (hiss and resampling move an
// edge by a sample or two; wow changes the lengths only slowly).
class TRepeat {
public:
    explicit TRepeat(size_t Period)
        : FMeans(Period, 0.0) {}

    // Takes the next run; false when it breaks the stretch (which then starts anew with it).
    bool Take(const TRun& Run)
    {
        const size_t place = FIndex++ % FMeans.size();
        double& mean = FMeans[place];
        if (FCount < FMeans.size()) {
            if (FCount++ == 0)
                FStart = Run.Start;
            mean = Run.Length;
            return true;
        }
        if (std::abs(Run.Length - mean) <= std::max(2.0, LeaderSlack * mean)) {
            mean += (Run.Length - mean) / 8;
            ++FCount;
            return true;
        }
        FCount = 1;
        FStart = Run.Start;
        mean = Run.Length;
        return false;
    }
    size_t Count() const { return FCount; }
    int64_t Start() const { return FStart; }

private:
    std::vector<double> FMeans;
    size_t FIndex = 0;
    size_t FCount = 0;
    int64_t FStart = 0;
};

// The split between short and long halves (the first long length); 1 when
// the lengths have a single value.
int ShortLongSplit(const std::vector<int>& Lengths)
{
    const int split = LongFrom(Lengths);
    return split != 0 ? split : 1;
}

// The lengths seen at one place of a cell: the middle of their range as the
// token and how far the range reaches from it, leaving out rare outliers.
struct TSpread {
    int Token = 0;
    int Lowest = 0;
    int Highest = 0;
    int Deviation() const { return std::max(Token - Lowest, Highest - Token); }
};

TSpread SpreadOf(std::vector<int> Values)
{
    std::sort(Values.begin(), Values.end());
    const auto cut = static_cast<size_t>(OutlierShare * static_cast<double>(Values.size()));
    TSpread spread;
    spread.Lowest = Values[cut];
    spread.Highest = Values[Values.size() - 1 - cut];
    // The middle of the range, not the mean: the tolerance reaches equally
    // far both ways, and a place that takes two lengths (a '0' after a
    // 7350 Hz step: 408 or 544 us) has most of its values at one end.
    spread.Token = (spread.Lowest + spread.Highest + 1) / 2;
    return spread;
}

// A cell's pattern from the lengths seen at each of its places.
TCustomPattern PatternOf(const std::vector<std::vector<int>>& Places, bool FirstHigh, std::vector<TSpread>& Spreads)
{
    TCustomPattern pattern;
    bool high = FirstHigh;
    for (const std::vector<int>& values : Places) {
        Spreads.push_back(SpreadOf(values));
        pattern.Tokens.push_back({high ? 'H' : 'L', Spreads.back().Token});
        pattern.PatternLength += Spreads.back().Token;
        high = !high;
    }
    return pattern;
}

struct TLeader {
    bool Found = false;
    int64_t Start = 0;
    int64_t End = 0;         // the first data half starts here
    std::vector<TRun> Last;  // the leader's last halves, a whole number of periods
    TRun First;              // the first data half
};

// Reads runs until a stretch that repeats every four halves for at least
// LeaderHalves ends.
TLeader FindLeader(TRunReader& Reader)
{
    TLeader leader;
    std::deque<TRun> recent;
    TRepeat repeat(LeaderPeriod);
    TRun run;
    while (Reader.Next(run)) {
        recent.push_back(run);
        if (recent.size() > PilotHalves + 8)
            recent.pop_front();
        const size_t count = repeat.Count();
        const int64_t start = repeat.Start();
        if (repeat.Take(run) || count < LeaderHalves)
            continue;
        recent.pop_back();
        const size_t halves = std::min(PilotHalves, recent.size()) / LeaderPeriod * LeaderPeriod;
        leader.Found = true;
        leader.Start = start;
        leader.End = run.Start;
        leader.Last.assign(recent.end() - static_cast<std::ptrdiff_t>(halves), recent.end());
        leader.First = run;
        return leader;
    }
    return leader;
}

// The halves behind a leader, up to the first gap (a half far longer than
// any of the leader's).
std::vector<TRun> DataBehind(TRunReader& Reader, const TLeader& Leader, size_t& Glitches)
{
    int longest = 0;
    for (const TRun& run : Leader.Last)
        longest = std::max(longest, run.Length);
    std::vector<TRun> data{Leader.First};
    const size_t before = Reader.Glitches();
    TRun run;
    while (data.size() < DataHalves && Reader.Next(run) && run.Length <= 3 * longest)
        data.push_back(run);
    Glitches = Reader.Glitches() - before;
    return data;
}

// Learns the pilot from Last, the leader's last halves, and the cells from
// Data behind it. False with an Error when the cells are no block's
// beginning or too few.
bool LearnCells(const TLeader& Leader, std::span<const TRun> Last, std::span<const TRun> Runs, int RateCode,
                TCalibration& Result)
{
    std::vector<std::vector<int>> pilotPlaces(LeaderPeriod);
    const size_t first = Last.size() % LeaderPeriod;
    for (size_t i = first; i < Last.size(); ++i)
        pilotPlaces[(i - first) % LeaderPeriod].push_back(Last[i].Length);
    std::vector<TSpread> pilotSpreads;
    Result.Patterns.Pilot = PatternOf(pilotPlaces, Last[first].High, pilotSpreads);
    Result.LeaderStart = Leader.Start;
    Result.LeaderEnd = Runs.front().Start;
    Result.Inverted = !Runs.front().High;
    if (Runs.size() < MinimumCells * 2) {
        Result.Error = "The recording ends right after its first leader";
        return false;
    }
    std::vector<int> data;
    for (const TRun& run : Runs)
        data.push_back(run.Length);
    // High and low halves part apart: a quantizer whose middle is not the
    // signal's makes one level's halves longer than the other's.
    std::vector<int> high, low;
    for (const TRun& run : Runs)
        (run.High ? high : low).push_back(run.Length);
    const int splitHigh = ShortLongSplit(high), splitLow = ShortLongSplit(low);
    Result.ShortLong = (splitHigh + splitLow + 1) / 2;
    const auto isShortAt = [&](size_t I) { return data[I] < (Runs[I].High ? splitHigh : splitLow); };
    std::vector<std::vector<int>> onePlaces(4), zeroPlaces(2);
    std::vector<int> cells;  // 1 and 0 in order
    for (size_t i = 0; i < data.size();) {
        const bool isShort = isShortAt(i);
        const size_t width = isShort ? 4 : 2;
        if (i + width > data.size())
            break;
        bool whole = true;
        for (size_t k = 0; k < width; ++k)
            whole = whole && isShortAt(i + k) == isShort;
        if (!whole)
            break;
        for (size_t k = 0; k < width; ++k)
            (isShort ? onePlaces : zeroPlaces)[k].push_back(data[i + k]);
        cells.push_back(isShort ? 1 : 0);
        i += width;
    }
    // The sync byte 0 (a start bit, eight zeros, a stop bit) and the next start bit.
    const std::vector<int> sync = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (cells.size() < MinimumCells || !std::equal(sync.begin(), sync.end(), cells.begin())) {
        Result.Error = "The cells after the first leader do not look like a block's sync byte";
        return false;
    }
    const bool firstHigh = !Result.Inverted;
    std::vector<TSpread> oneSpreads, zeroSpreads;
    Result.Patterns.One = PatternOf(onePlaces, firstHigh, oneSpreads);
    Result.Patterns.Zero = PatternOf(zeroPlaces, firstHigh, zeroSpreads);

    // The tolerance covers what was measured, with a sample to spare when it
    // can, and stays below what parts a short half from a long one: a '1'
    // pattern must not take a zero cell, nor a '0' pattern a one cell.
    int need = 0;
    for (const auto* list : {&pilotSpreads, &oneSpreads, &zeroSpreads})
        for (const TSpread& spread : *list)
            need = std::max(need, spread.Deviation());
    // A cell is told apart as soon as one of its halves misses, so the
    // better parted of its first two places counts.
    const int oneTakesZero = std::max(zeroSpreads[0].Lowest - oneSpreads[0].Token,
                                      zeroSpreads[1].Lowest - oneSpreads[1].Token);
    const int zeroTakesOne = std::max(zeroSpreads[0].Token - oneSpreads[0].Highest,
                                      zeroSpreads[1].Token - oneSpreads[1].Highest);
    const int parting = std::min(oneTakesZero, zeroTakesOne);
    const int unit = RateCode == 44 ? 2 : 1;
    const int most = std::max(need, parting - 1);
    int sensitivity = std::clamp(std::max((need + unit) / unit, DefaultSensitivity), MinSensitivity, MaxSensitivity);
    while (sensitivity > MinSensitivity && sensitivity * unit > most)
        --sensitivity;
    Result.Sensitivity = sensitivity;
    Result.Spread = need;
    Result.Found = true;
    return true;
}

// The calibration with one quantizer. A leader whose cells behind it are no
// sync byte (a glitch cut it short, or it was noise) is passed over; the
// search goes on behind it.
TCalibration CalibrateWith(const TSampleSource& Source, int64_t From, int RateCode, const TDigitSettings& Quantizer)
{
    TCalibration result;
    result.Threshold = Quantizer.SampleThreshold;
    result.Hysteresis = Quantizer.Hysteresis;
    std::string error = "No leader found to calibrate from";
    for (int64_t from = From;;) {
        TRunReader reader(Source, from, Quantizer);
        const TLeader leader = FindLeader(reader);
        if (!leader.Found) {
            result.Error = error;
            return result;
        }
        size_t glitches = 0;
        std::vector<TRun> runs = DataBehind(reader, leader, glitches);
        result.Glitches = static_cast<int>(glitches);
        // Where a leader's halves come close to a data cell's, the first
        // data halves may still have passed for leader: the block starts up
        // to a period earlier, where its sync byte begins.
        for (size_t back = 0; back < LeaderPeriod && back + LeaderPeriod < leader.Last.size(); ++back) {
            if (back > 0)
                runs.insert(runs.begin(), leader.Last[leader.Last.size() - back]);
            const std::span<const TRun> last(leader.Last.data(), leader.Last.size() - back);
            if (LearnCells(leader, last, runs, RateCode, result))
                return result;
            error = result.Error;
            result.Error.clear();
        }
        from = leader.End + 1;
    }
}

}  // namespace

std::string TCalibration::Summary() const
{
    const auto tokens = [](const TCustomPattern& Pattern) {
        std::string text;
        for (const TToken& token : Pattern.Tokens) {
            if (!text.empty())
                text += ' ';
            text += token.Text();
        }
        return text;
    };
    char text[256];
    std::snprintf(text, sizeof text, "pilot %s one %s zero %s, threshold %d, band %d, long halves from %d samples, "
                                     "sensitivity %d%s",
                  tokens(Patterns.Pilot).c_str(), tokens(Patterns.One).c_str(), tokens(Patterns.Zero).c_str(), Threshold,
                  Hysteresis, ShortLong, Sensitivity, Inverted ? ", inverted" : "");
    return text;
}

TCalibration Calibrate(const TSampleSource& Source, int64_t From, int RateCode)
{
    TCalibration best;
    const TLevels levels = FindLevels(Source, From);
    if (!levels.Found) {
        best.Error = "No leader found to calibrate from (the recording holds no strong signal)";
        return best;
    }
    // A band keeps hiss from cutting halves in two, but on a clean signal it
    // only shifts edges that ringing has flattened: each band is tried, and
    // the one that reads the first block with the fewest glitches and the
    // least spread wins, the narrower on a tie.
    for (const double share : BandShares) {
        TDigitSettings quantizer;
        quantizer.SampleThreshold = (levels.Low + levels.High + 1) / 2;
        // At least one level either side, so that a window starting on an
        // edge takes its side of the threshold instead of the level the
        // last window held.
        quantizer.Hysteresis = std::max(1, static_cast<int>(share * (levels.High - levels.Low) / 2));
        TCalibration result = CalibrateWith(Source, From, RateCode, quantizer);
        const auto rank = [](const TCalibration& C) { return std::pair(C.Glitches, C.Spread); };
        if (result.Found && (!best.Found || rank(result) < rank(best)))
            best = result;
        else if (!best.Found && best.Error.empty())
            best.Error = result.Error;
    }
    return best;
}

}  // namespace nb::scribe

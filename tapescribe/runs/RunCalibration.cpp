#include "RunCalibration.h"

#include "LengthSplit.h"
#include "RunTokens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace nb::scribe {

namespace {

// Samples looked at for the levels: a minute and a half at 44100 Hz.
constexpr int64_t LevelSpan = 4'000'000;
// The band around the middle level that squaring holds the level in, as a
// share of the distance between the levels that all but 2 % of the samples
// lie within: hiss of a tenth of that distance, the ringing of a resampled
// square or silence at the middle level never cross it; every real half
// cycle does.
constexpr double BandShare = 0.25;
// Tokens in a row in step with the token four before that make a leader (a
// real one has 8192; no run of data cells repeats for more than about 40).
constexpr int64_t LeaderTokens = 256;
// Leader periods measured for the pilot pattern.
constexpr int64_t PeriodsMeasured = 512;
// The sync byte 0 behind a leader: a one cell (four tokens), nine zero cells
// (two each), then the next byte's start bit, a one.
constexpr int64_t SyncTokens = 4 + 9 * 2 + 4;
// The leader rule: a glitch in a leader (a half cycle cut short or split by
// a drop-out) costs the tokens it spoils and the three it may take to fall
// back in step, not the pilots counted before it.
constexpr int LeastPilots = 12;
constexpr int MostPilots = 60;
constexpr int LeaderMisses = 4;
// Tokens of the first block taken into the histogram of lengths.
constexpr int64_t HistogramTokens = 4000;

// Squaring at the middle of the recording's levels.
TTokenizing TokenizingOf(const TSampleSource& Source, int64_t First, int64_t End)
{
    std::array<int64_t, 256> histogram{};
    std::vector<uint8_t> chunk(64 * 1024);
    int64_t total = 0;
    const int64_t last = std::min(End, First + LevelSpan);
    for (int64_t at = First; at < last;) {
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(chunk.size()), last - at));
        const size_t got = Source.Read(at, std::span<uint8_t>(chunk.data(), wanted));
        if (got == 0)
            break;
        for (size_t i = 0; i < got; ++i)
            ++histogram[chunk[i]];
        at += static_cast<int64_t>(got);
        total += static_cast<int64_t>(got);
    }
    // The level below which Count samples lie.
    const auto level = [&](int64_t Count) {
        int64_t seen = 0;
        for (int v = 0; v < 256; ++v)
            if ((seen += histogram[static_cast<size_t>(v)]) > Count)
                return v;
        return 255;
    };
    const int low = level(total / 50);
    const int high = level(total - total / 50 - 1);
    TTokenizing how;
    how.Middle = (low + high + 1) / 2;
    how.Band = std::max(1, static_cast<int>((high - low) * BandShare));
    return how;
}

bool InStep(const TRunToken& A, const TRunToken& B)
{
    if (A.Letter == 'P' || A.Letter != B.Letter)
        return false;
    const int longer = std::max(A.Run, B.Run);
    return std::abs(A.Run - B.Run) <= std::max(2.0, 0.2 * longer);
}

// The threshold between the short and the long lengths: Otsu's split of
// their histogram, then the middle of the gap between the longest length
// below the split and the shortest above it, where a length of either class
// is least likely to stray across.
int ShortLongThreshold(const std::vector<int>& Lengths)
{
    const int top = *std::max_element(Lengths.begin(), Lengths.end());
    std::vector<double> histogram(static_cast<size_t>(top) + 1, 0.0);
    for (int length : Lengths)
        histogram[static_cast<size_t>(length)] += 1;
    const int split = std::max(LongFrom(Lengths) - 1, 0);  // the longest short length
    int lowTop = split;
    while (lowTop > 0 && histogram[static_cast<size_t>(lowTop)] == 0)
        --lowTop;
    int highBottom = split + 1;
    while (highBottom < top && histogram[static_cast<size_t>(highBottom)] == 0)
        ++highBottom;
    return (lowTop + highBottom) / 2;
}

// A measured range widened by a sample and by 4 %: the search needs every
// leader cycle to match, many in a row, and a leader measured at its end may
// be played a little slower or faster at its start.
std::pair<int, int> Widened(std::pair<int, int> Range)
{
    return {std::max(1, static_cast<int>(std::floor(Range.first * 0.96)) - 1),
            static_cast<int>(std::ceil(Range.second * 1.04)) + 1};
}

class TCalibrator {
public:
    TCalibrator(const TSampleSource& Source, int64_t First, int64_t End, TTokenizing How)
        : FStream(Source, First, End, How)
    {
        FResult.Patterns.Tokens = How;
    }

    TRunCalibration Run()
    {
        int64_t inStep = 0;
        for (int64_t k = 4; FStream.Has(k); ++k) {
            // The leader measured and the sync byte behind it stay at hand.
            FStream.Forget(k - 4 * PeriodsMeasured - 16);
            if (InStep(FStream.At(k), FStream.At(k - 4))) {
                if (inStep++ == 0)
                    FResult.LeaderStart = FStream.At(k - 4).Position;
                continue;
            }
            if (inStep >= LeaderTokens && Measure(k, k - inStep - 4)) {
                FResult.Found = true;
                return FResult;
            }
            inStep = 0;
        }
        FResult.Error = FTriedLeader ? "The cells after the leader do not look like a block's sync byte"
                                     : "No leader found to calibrate from";
        return FResult;
    }

private:
    const TRunToken& T(int64_t K) { return FStream.At(K); }

    // The sync byte's cells from token D on: the gap between its short half
    // cycles and its long ones, or nothing when they are not there.
    std::optional<int> SyncGap(int64_t D)
    {
        if (D < FStream.FirstKept() || !FStream.Has(D + SyncTokens))
            return std::nullopt;
        const char first = T(D).Letter;
        for (int64_t i = 0; i < SyncTokens; ++i) {
            const char letter = T(D + i).Letter;
            if (letter == 'P' || (letter == first) != (i % 2 == 0))
                return std::nullopt;
        }
        int longestShort = 0;
        for (int64_t i : {1, 2, 3, 23, 24, 25})
            longestShort = std::max(longestShort, T(D + i).Run);
        int shortestLong = 1 << 30;
        for (int64_t i = 5; i <= 21; i += 2)
            shortestLong = std::min(shortestLong, T(D + i).Run);
        if (shortestLong <= longestShort)
            return std::nullopt;
        return shortestLong - longestShort;
    }

    // The leader whose tokens run from LeaderFirst until Break, where they fell
    // out of step; true when its block's sync byte is found behind it.
    bool Measure(int64_t Break, int64_t LeaderFirst)
    {
        FTriedLeader = true;
        // The first data cell begins near where the tokens fell out of step:
        // its first token may still match the leader's.
        int64_t d = -1;
        int gap = 0;
        for (int64_t candidate = Break - 4; candidate <= Break + 1; ++candidate)
            if (const auto g = SyncGap(candidate); g && *g > gap) {
                gap = *g;
                d = candidate;
            }
        if (d < 0)
            return false;
        const int64_t first = std::max(LeaderFirst, FStream.FirstKept());
        Cells(d);
        Pilot(d, first);
        // A leader is told by a quarter of the pilot cells this one had, at most
        // as many as a leader always has.
        FResult.Patterns.Leader = {std::clamp(static_cast<int>((d - LeaderFirst) / 16), LeastPilots, MostPilots),
                                   LeaderMisses};
        FResult.LeaderEnd = T(d).Position;
        return true;
    }

    // The leader's repeat, in step with the cell at D that ends it.
    void Pilot(int64_t D, int64_t LeaderFirst)
    {
        const int64_t periods = std::min(PeriodsMeasured, (D - LeaderFirst) / 4);
        std::array<std::pair<int, int>, 4> range;
        for (int64_t j = 0; j < 4; ++j) {
            std::vector<int> values;
            for (int64_t m = 1; m <= periods; ++m)
                values.push_back(T(D - 4 * m + j).Run);
            const auto [least, most] = std::minmax_element(values.begin(), values.end());
            range[static_cast<size_t>(j)] = {*least, *most};
        }
        // Two halves a cycle apart are told apart only when what was measured
        // leaves a clear gap between them: leaders differ a little from one
        // another.
        const auto apart = [&](size_t A, size_t B) {
            const auto gap = [](std::pair<int, int> Low, std::pair<int, int> High) {
                return High.first - Low.second >= std::max(2.0, 0.15 * High.first);
            };
            return gap(range[A], range[B]) || gap(range[B], range[A]);
        };
        const auto letter = [&](size_t J) { return std::string(1, T(D - 4 + static_cast<int64_t>(J)).Letter); };
        TRunPattern& pilot = FResult.Patterns.Pilot;
        pilot = {};
        // A leader half on one side of the short/long threshold stays there
        // however far its range is widened.
        const int threshold = FResult.Threshold;
        const auto widened = [&](std::pair<int, int> Range) {
            auto [least, most] = Widened(Range);
            if (Range.first > threshold)
                least = std::max(least, threshold + 1);
            if (Range.second <= threshold)
                most = std::min(most, threshold);
            return std::pair{least, most};
        };
        // Halves that cannot be told apart share one range.
        std::array<std::pair<int, int>, 4> used = range;
        for (size_t j = 0; j < 4; ++j)
            if (!apart(j % 2, j % 2 + 2))
                used[j] = {std::min(range[j % 2].first, range[j % 2 + 2].first),
                           std::max(range[j % 2].second, range[j % 2 + 2].second)};
        if (!apart(0, 2) && !apart(1, 3)) {
            // An even tone, or one whose halves alternate too little to tell
            // its two cycles apart: one cycle is the repeat.
            for (size_t j : {2u, 3u}) {
                const auto [least, most] = widened(used[j]);
                pilot.Items.push_back({letter(j), least, most});
            }
        } else {
            for (size_t j = 0; j < 4; ++j) {
                const auto [least, most] = widened(used[j]);
                pilot.Items.push_back({letter(j), least, most});
            }
            // Where the two cycles differ, the ranges part in the middle, so
            // only the search in step with the leader's end matches.
            for (size_t j : {0u, 1u}) {
                if (!apart(j, j + 2))
                    continue;
                const size_t low = range[j].second < range[j + 2].first ? j : j + 2;
                const size_t high = low == j ? j + 2 : j;
                const int middle = (range[low].second + range[high].first) / 2;
                pilot.Items[low].Max = std::min(pilot.Items[low].Max, middle);
                pilot.Items[high].Min = std::max(pilot.Items[high].Min, middle + 1);
            }
        }
        // A leader whose halves come near a one cell's: where the one that
        // ends it lies outside what was measured, the widened range stops
        // half way to it, so that one is not taken for a pilot cell.
        const auto measured = [&](size_t J) { return used[pilot.Items.size() == 4 ? J : J + 2]; };
        if (Fits(pilot, D)) {
            for (size_t j = 0; j < pilot.Items.size(); ++j) {
                const int v = T(D + static_cast<int64_t>(j)).Run;
                const auto [least, most] = measured(j);
                if (v < least)
                    pilot.Items[j].Min = std::max({pilot.Items[j].Min, (v + least + 1) / 2, v + 1});
                else if (v > most)
                    pilot.Items[j].Max = std::min({pilot.Items[j].Max, (v + most) / 2, v - 1});
            }
        }
        Sums(pilot);
    }

    // Whether the tokens from K on fit Pattern's items.
    bool Fits(const TRunPattern& Pattern, int64_t K)
    {
        for (size_t j = 0; j < Pattern.Items.size(); ++j) {
            const TRunToken& token = T(K + static_cast<int64_t>(j));
            const TRunItem& item = Pattern.Items[j];
            if (item.Lt[0] != token.Letter || token.Run < item.Min || token.Run > item.Max)
                return false;
        }
        return true;
    }

    // The one and the zero cell from the sync byte at D and the block behind it.
    void Cells(int64_t D)
    {
        int longestShort = 0;
        int shortestShort = 1 << 30;
        for (int64_t i : {1, 2, 3, 23, 24, 25}) {
            longestShort = std::max(longestShort, T(D + i).Run);
            shortestShort = std::min(shortestShort, T(D + i).Run);
        }
        int shortestLong = 1 << 30;
        int longestLong = 0;
        for (int64_t i = 5; i <= 21; i += 2) {
            shortestLong = std::min(shortestLong, T(D + i).Run);
            longestLong = std::max(longestLong, T(D + i).Run);
        }
        // A cell's first token reaches back into the cell before it (a
        // square's peak comes at the end of the low half before it): it may be
        // anything from a short half to the leader's longest.
        int longestFirst = 0;
        for (int64_t i = 0; i <= 22; i += 2)
            longestFirst = std::max(longestFirst, T(D + i).Run);
        for (int64_t i = D - 4; i < D; ++i)
            longestFirst = std::max(longestFirst, T(i).Run);

        // The block's tokens up to its end (a pause, or a half cycle far
        // longer than any cell's: the gap behind the block).
        std::vector<int> lengths;
        for (int64_t k = D; k < D + HistogramTokens && FStream.Has(k) && T(k).Letter != 'P' &&
                            T(k).Run <= 2 * longestFirst;
             ++k)
            lengths.push_back(T(k).Run);
        const int threshold = std::clamp(ShortLongThreshold(lengths), longestShort, shortestLong - 1);
        FResult.Threshold = threshold;

        const std::string a(1, T(D).Letter);
        const std::string b(1, T(D + 1).Letter);
        const int least = std::max(1, shortestShort / 2);
        const TRunItem shortItem{b, least, threshold};
        const TRunItem longItem{b, threshold + 1, static_cast<int>(std::ceil(longestLong * 1.5)) + 2};
        TRunPatternSet& set = FResult.Patterns;
        if (T(D).Run <= threshold) {
            // The cells' tokens are their own half cycles (a square's, read
            // from their ends): a one is four short ones, a zero two long.
            set.One = {{{a, least, threshold}, shortItem, {a, least, threshold}, shortItem}, 0, 0};
            set.Zero = {{{a, threshold + 1, longItem.Max}, longItem}, 0, 0};
        } else {
            const TRunItem first{a, least, static_cast<int>(std::ceil(longestFirst * 1.25)) + 2};
            set.One = {{first, shortItem, {a, least, threshold}, shortItem}, 0, 0};
            set.Zero = {{first, longItem}, 0, 0};
        }
        Sums(set.One);
        Sums(set.Zero);
    }

    // The sum ranges of a pattern whose items alone decide.
    static void Sums(TRunPattern& Pattern)
    {
        Pattern.SumMin = Pattern.SumMax = 0;
        for (const TRunItem& item : Pattern.Items) {
            Pattern.SumMin += item.Min;
            Pattern.SumMax += item.Max;
        }
    }

    TTokenStream FStream;
    TRunCalibration FResult;
    bool FTriedLeader = false;
};

}  // namespace

TRunCalibration CalibrateRuns(const TSampleSource& Source, int64_t First, int64_t End)
{
    return TCalibrator(Source, First, End, TokenizingOf(Source, First, End)).Run();
}

}  // namespace nb::scribe

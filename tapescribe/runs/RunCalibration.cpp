#include "RunCalibration.h"

#include "RunTokens.h"

#include <algorithm>
#include <cmath>

namespace nb::scribe {

namespace {

constexpr size_t PilotItems = 4;
constexpr size_t PilotCellsMeasured = 16;

int Run(const TCustomPattern& Cell, size_t K) { return Cell.Tokens[K].Run; }

// The half cycles of Cell after a cell whose last (low) run is one of Before.
TRunPattern HalfCycles(const TCustomPattern& Cell, const std::vector<int>& Before, int Margin)
{
    TRunPattern pattern;
    double sumLow = 0;
    double sumHigh = 0;
    for (size_t k = 0; k < Cell.Tokens.size(); ++k) {
        double low = 0;
        double high = 0;
        if (k == 0) {
            const auto [shortest, longest] = std::minmax_element(Before.begin(), Before.end());
            low = (*shortest + Run(Cell, 0)) / 2.0;
            high = (*longest + Run(Cell, 0)) / 2.0;
        } else {
            low = high = (Run(Cell, k - 1) + Run(Cell, k)) / 2.0;
        }
        // A half cycle ends at the middle of run k: a peak for a high run.
        pattern.Items.push_back({std::string(1, Cell.Tokens[k].Kind), static_cast<int>(std::floor(low)) - Margin,
                                 static_cast<int>(std::ceil(high)) + Margin});
        sumLow += low;
        sumHigh += high;
    }
    pattern.SumMin = static_cast<int>(std::floor(sumLow)) - Margin;
    pattern.SumMax = static_cast<int>(std::ceil(sumHigh)) + Margin;
    return pattern;
}

int LastRun(const TCustomPattern& Cell) { return Cell.Tokens.back().Run; }

}  // namespace

TRunPatternSet RunPatternsFrom(const TPatternSet& Cells, int Margin)
{
    const int pilot = LastRun(Cells.Pilot);
    const int one = LastRun(Cells.One);
    const int zero = LastRun(Cells.Zero);
    TRunPatternSet set;
    // A pilot cell follows a pilot cell; a data cell follows any cell.
    set.Pilot = HalfCycles(Cells.Pilot, {pilot}, Margin);
    set.One = HalfCycles(Cells.One, {pilot, one, zero}, Margin);
    set.Zero = HalfCycles(Cells.Zero, {pilot, one, zero}, Margin);
    return set;
}

TRunPattern PilotFromLeader(const TSampleSource& Source, int64_t First, int64_t LeaderEnd, int Margin)
{
    // The half cycles that end before the leader's end, in step with its cells.
    TTokenStream stream(Source, First, LeaderEnd + 1);
    stream.ReadAll();
    std::vector<TRunToken> tokens;
    for (const TRunToken& token : stream.Tokens())
        if (token.Letter != 'P' && First + token.Position < LeaderEnd)
            tokens.push_back(token);
    const size_t cells = std::min<size_t>(PilotCellsMeasured, tokens.size() / PilotItems);
    if (cells < 2)
        return {};
    const size_t from = tokens.size() - cells * PilotItems;
    std::vector<double> mean(PilotItems, 0.0);
    for (size_t c = 0; c < cells; ++c)
        for (size_t k = 0; k < PilotItems; ++k)
            mean[k] += tokens[from + c * PilotItems + k].Run / static_cast<double>(cells);
    TRunPattern pattern;
    double sum = 0;
    for (size_t k = 0; k < PilotItems; ++k) {
        TRunItem item{std::string(1, tokens[from + k].Letter), static_cast<int>(std::floor(mean[k])) - Margin,
                      static_cast<int>(std::ceil(mean[k])) + Margin};
        // Two half cycles on, a pilot cell shows the same letters; where the
        // lengths there differ by more than a sample and a half, the item is
        // cut at the middle, so a search that began out of step with the
        // cells fails and moves on a token.
        const double shifted = mean[(k + 2) % PilotItems];
        const double middle = (mean[k] + shifted) / 2;
        if (shifted - mean[k] >= 1.5)
            item.Max = std::min(item.Max, static_cast<int>(std::ceil(middle)) - 1);
        else if (mean[k] - shifted >= 1.5)
            item.Min = std::max(item.Min, static_cast<int>(std::floor(middle)) + 1);
        pattern.Items.push_back(item);
        sum += mean[k];
    }
    pattern.SumMin = static_cast<int>(std::floor(sum)) - Margin;
    pattern.SumMax = static_cast<int>(std::ceil(sum)) + Margin;
    return pattern;
}

}  // namespace nb::scribe

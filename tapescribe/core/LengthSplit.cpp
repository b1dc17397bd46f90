/*
 * Splits lengths in two groups by counting how often each value occurs and trying each threshold
 * up to the longest, with running sums so that no pass over the lengths is repeated.
 */
#include "LengthSplit.h"

#include <algorithm>
#include <cstddef>

namespace nb::scribe {

// Lengths index the histogram, so they must not be negative. For 2, 2, 5, 5 the threshold 3 scores
// 2 * 2 * 3 * 3 = 36; 4 and 5 only equal it, so 3 is returned.
int LongFrom(const std::vector<int>& Lengths)
{
    if (Lengths.empty())
        return 0;
    const int longest = *std::max_element(Lengths.begin(), Lengths.end());
    std::vector<double> count(static_cast<size_t>(longest) + 1, 0.0);
    for (int length : Lengths)
        ++count[static_cast<size_t>(length)];
    const auto total = static_cast<double>(Lengths.size());
    double sumAll = 0;
    for (size_t v = 0; v < count.size(); ++v)
        sumAll += static_cast<double>(v) * count[v];
    double below = 0, sumBelow = 0, best = -1;
    int split = 0;
    for (int t = 1; t <= longest; ++t) {
        below += count[static_cast<size_t>(t - 1)];
        sumBelow += (t - 1) * count[static_cast<size_t>(t - 1)];
        const double above = total - below;
        // An empty group has no mean to divide for.
        if (below == 0 || above == 0)
            continue;
        const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
        const double between = below * above * (meanAbove - meanBelow) * (meanAbove - meanBelow);
        if (between > best) {
            best = between;
            split = t;
        }
    }
    return split;
}

}  // namespace nb::scribe

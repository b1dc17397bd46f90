// The short/long split of half-cycle lengths, on hand-worked histograms.
#include "LengthSplit.h"

#include <gtest/gtest.h>

namespace nb::scribe {
namespace {

TEST(ScribeLengthSplit, TheFirstLongLengthOfTheWidestSplit)
{
    const struct {
        std::vector<int> Lengths;
        int LongFrom;
    } cases[] = {
        {{3, 3, 4, 9, 10}, 5},                // any of 5..9 parts them alike: the first
        {{2, 2, 2, 2, 2, 2, 2, 2, 5, 6}, 3},  // few long ones still stand apart
        {{1, 2}, 2},
        {{7, 7, 7}, 0},  // a single length: no split
        {{}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongFrom(c.Lengths), c.LongFrom) << ::testing::PrintToString(c.Lengths);
}

}  // namespace
}  // namespace nb::scribe

// The split of half-cycle lengths into short and long ones that both
// calibrations use.
#pragma once

#include <vector>

namespace nb::scribe {

// Otsu's split: the least length counted long, the one that gives the largest
// variance between the short and the long group (the first such on a tie);
// 0 when the lengths have fewer than two values.
int LongFrom(const std::vector<int>& Lengths);

}  // namespace nb::scribe

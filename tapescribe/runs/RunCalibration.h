// Run patterns measured from a recording: the digitizer's calibration finds
// the first leader and the sync byte behind it and gives the level runs of a
// pilot, a one and a zero cell; this turns them into half-cycle ranges. A
// half cycle runs from the middle of one level run to the middle of the next,
// so each token is the mean of two neighbouring runs, and a cell's first
// token depends on the cell before it (a pilot, a one or a zero).
#pragma once

#include "Calibration.h"
#include "RunPattern.h"

namespace nb::scribe {

// Margin: samples added on either side of every measured length and sum.
TRunPatternSet RunPatternsFrom(const TPatternSet& Cells, int Margin);

// The pilot pattern measured from the half cycles of the leader that ends at
// LeaderEnd (sample numbers of Source; tokens counted from First); no items
// when the leader is too short to measure.
TRunPattern PilotFromLeader(const TSampleSource& Source, int64_t First, int64_t LeaderEnd, int Margin);

}  // namespace nb::scribe

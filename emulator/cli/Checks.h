// Checks of option values that CLI11 lacks, each naming what it wants.
#pragma once

#include <CLI/CLI.hpp>

namespace nb::cli {

// A finite decimal number from Min (included unless MinAllowed is false) to Max.
CLI::Validator FiniteNumber(double Min, double Max, bool MinAllowed = true);

}  // namespace nb::cli

// The version 1 digitizer's cell patterns: a cell is a group of half-cycle
// tokens, each with a letter ("H" rising to a peak, "L" falling to a valley)
// and a range of lengths in samples, and the group's total must lie in a
// range too. A zero cell is one long cycle, a one cell two short ones.
#pragma once

#include "RunTokens.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nb::scribe {

struct TRunItem {
    std::string Lt;  // "H" or "L", one character
    int Min = 0;
    int Max = 0;
};

struct TRunPattern {
    std::vector<TRunItem> Items;
    int SumMin = 0;
    int SumMax = 0;

    int Count() const { return static_cast<int>(Items.size()); }
};

// How a leader is told: more than Pilots pilot cells before its first one
// cell, with at most Misses tokens in a row that fit no pilot cell among
// them (a glitch, and the tokens it takes to fall back in step).
struct TLeaderRule {
    int Pilots = 60;
    int Misses = 0;

    bool operator==(const TLeaderRule&) const = default;
};

struct TRunPatternSet {
    TRunPattern Pilot, One, Zero;
    TLeaderRule Leader;
    // How the samples become tokens.
    TTokenizing Tokens;

    // The patterns used when no pattern file exists.
    static TRunPatternSet Defaults();
};

// The pattern file "patterns.ini": sections "Main_Pilot" (Count, SumMin,
// SumMax) and "Item_Pilot0", "Item_Pilot1", ... (Lt, Min, Max), likewise for
// _One and _Zero, then "Tokens" (Middle, Band) and "Leader" (Pilots,
// Misses). Reading keeps the current value of any missing key and cuts a
// letter to one character; a value that is not a number, or a count beyond
// MaxItems, throws std::runtime_error naming the key.
inline constexpr int MaxItems = 16;
void ReadRunPatterns(const std::filesystem::path& Path, TRunPatternSet& Set);
void WriteRunPatterns(const std::filesystem::path& Path, const TRunPatternSet& Set);

}  // namespace nb::scribe

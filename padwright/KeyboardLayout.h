// The NewBrain keyboard as padwright shows it: each key's label and its spot on
// the 881 x 647 picture, by key number (row x 13 + column).
#pragma once

#include <string>
#include <vector>

namespace nb {

// The 62 key labels in key-number order, the space bar's extra cells (57..59)
// left out.
const std::vector<std::string>& KeyLabels();

struct THotSpot {
    int Id = 0;  // the key number
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    std::string Hint;  // the key's label
    bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
};

// One spot per key: 62, the space bar spanning its extra cells.
const std::vector<THotSpot>& HotSpots();
// The spot of key number Id, or nullptr (57..59, or no key).
const THotSpot* HotSpotOf(int Id);

// The spots as text, as written to "Myhots.txt".
std::string HotSpotText();

}  // namespace nb

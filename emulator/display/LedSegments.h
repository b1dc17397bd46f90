// The VF display's 16-segment characters as geometry: which segments a
// character code lights, and where each segment of a cell lies. The display
// control (a Qt widget) paints what these functions return: every segment in
// the dim colour, then the lit ones in the bright colour.
//
// A cell of width W at position Pos (1-based) of a control of height H, with
// gap G before each cell and segments T pixels thick: ten segments are filled
// rectangles (A, H top; B, C right; D, I bottom; E, F left; G, J middle), six
// are T one-pixel lines side by side (K, L, M, N diagonals to the centre; O, P
// centre verticals). Right and bottom edges of a rectangle are exclusive, as a
// painter fills them; line end points are inclusive.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nb {

// Segments A..P as bits 0..15.
using TSegments = uint16_t;

inline constexpr TSegments Segment(char Letter)
{
    return static_cast<TSegments>(1u << (Letter - 'A'));
}

// The segments lit for a character code: the table for 0..127; -1 (a
// position past the text, or the blink phase of a cursor) is the underline D
// and I; codes 128..255 and anything else light nothing (129..255 blink, see
// LedCellCode).
TSegments LedSegmentsFor(int Code);

// The code drawn at a position: Code 129..255 alternates with the blink phase,
// the character Code - 128 while the cursor is hidden and the underline (-1)
// while it is shown.
int LedCellCode(int Code, bool CursorVisible);

struct TLedRect {
    int Left, Top, Right, Bottom;
    bool operator==(const TLedRect&) const = default;
};
struct TLedLine {
    int X1, Y1, X2, Y2;
    bool operator==(const TLedLine&) const = default;
};

// Where segment Letter of cell Pos lies: a rectangle for A..J, Thick lines for K..P.
struct TLedSegmentShape {
    char Letter;
    std::vector<TLedRect> Rects;
    std::vector<TLedLine> Lines;
};

struct TLedCellGeometry {
    int Pos = 1;  // 1-based position
    int LedWidth = 15;
    int Gap = 3;
    int Thick = 2;
    int Height = 30;
};

// All sixteen segments of a cell, in the order A..P.
std::array<TLedSegmentShape, 16> LedCellShapes(const TLedCellGeometry& Cell);

// The control's width for Len cells: (LedWidth + Gap) x Len + Gap.
inline int LedControlWidth(int Len, int LedWidth, int Gap)
{
    return (LedWidth + Gap) * Len + Gap;
}

}  // namespace nb

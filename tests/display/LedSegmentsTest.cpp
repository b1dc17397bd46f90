// The VF display's segment table and cell geometry.
#include "display/LedSegments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a string of segment letters into the mask the table returns, so expected values can be
// read as letters. Order and repeats make no difference, and an empty string gives 0, nothing lit.
nb::TSegments Letters(const std::string& Text)
{
    nb::TSegments s = 0;
    for (char c : Text)
        s = static_cast<nb::TSegments>(s | nb::Segment(c));
    return s;
}

TEST(LedSegmentsTest, LitSegmentsPerCode)
{
    // Code -1 lights D and I, the two halves of the bottom bar. Codes from 0x80 up light nothing,
    // so a cursor code such as 0xC1 has to go through LedCellCode first.
    const std::pair<int, std::string> cases[] = {
        {0x00, "BCDFIJM"},
        {0x20, ""},
        {0x30, "ABCDEFHILM"},
        {0x41, "ABCEFGHJ"},
        {0x4D, "BCEFKL"},
        {0x5F, "DGIJLP"},
        {0x7F, "ABDEHIKP"},
        {0x2E, "P"},
        {-1, "DI"},
        {0x80, ""},
        {0xC1, ""},
        {256, ""},
    };
    for (const auto& [code, segments] : cases)
        EXPECT_EQ(nb::LedSegmentsFor(code), Letters(segments)) << code;
}

TEST(LedSegmentsTest, CursorCodesBlink)
{
    // 0xC1 is 0x41 + 0x80: one phase shows the letter, the other -1, the bottom bar.
    EXPECT_EQ(nb::LedCellCode(0xC1, false), 0x41);
    EXPECT_EQ(nb::LedCellCode(0xC1, true), -1);
    EXPECT_EQ(nb::LedCellCode(0x80, true), 0x80);  // 128 is not a cursor code
    EXPECT_EQ(nb::LedCellCode(0x41, true), 0x41);
}

TEST(LedSegmentsTest, ControlWidth)
{
    // 16 * (20 + 3) + 3: a gap before each cell and one after the last.
    EXPECT_EQ(nb::LedControlWidth(16, 20, 3), 371);
}

// The main window's strip: cells 20 wide, gap 3, thickness 2, height 25.
// Worked by hand for the first cell: sx 3; X1 5, X2 21, X6 12, X7 14;
// X3 23, X4 11, X5 13.
TEST(LedSegmentsTest, CellGeometry)
{
    const auto shapes = nb::LedCellShapes({1, 20, 3, 2, 25});
    const std::pair<char, nb::TLedRect> rects[] = {
        {'A', {5, 0, 12, 2}},
        {'H', {14, 0, 21, 2}},
        {'B', {21, 2, 23, 11}},
        {'C', {21, 13, 23, 23}},
        {'D', {5, 23, 12, 25}},
        {'I', {14, 23, 21, 25}},
        {'E', {3, 13, 5, 23}},
        {'F', {3, 2, 5, 11}},
        {'G', {5, 11, 12, 13}},
        {'J', {14, 11, 21, 13}},
    };
    for (const auto& [letter, rect] : rects) {
        // Shapes are found by position, so they must come in letter order from A; the Letter check
        // catches a shifted list.
        const auto& s = shapes[static_cast<size_t>(letter - 'A')];
        EXPECT_EQ(s.Letter, letter);
        // Must stop the test here, as Rects[0] of an empty list would be read out of bounds.
        ASSERT_EQ(s.Rects.size(), 1u) << letter;
        EXPECT_EQ(s.Rects[0], rect) << letter;
        EXPECT_TRUE(s.Lines.empty());
    }
    // Each of these segments is a pair of lines one pixel apart, giving a stroke two pixels wide.
    // The vectors are compared in order, so the sequence within a pair counts: L and N have the
    // right-hand line first.
    const std::pair<char, std::vector<nb::TLedLine>> lines[] = {
        {'K', {{6, 3, 10, 10}, {7, 3, 11, 10}}},
        {'L', {{19, 3, 16, 10}, {18, 3, 15, 10}}},
        {'M', {{6, 22, 10, 12}, {7, 22, 11, 12}}},
        {'N', {{19, 22, 16, 12}, {18, 22, 15, 12}}},
        {'O', {{12, 3, 12, 10}, {13, 3, 13, 10}}},
        {'P', {{12, 12, 12, 22}, {13, 12, 13, 22}}},
    };
    for (const auto& [letter, expected] : lines) {
        const auto& s = shapes[static_cast<size_t>(letter - 'A')];
        EXPECT_EQ(s.Letter, letter);
        EXPECT_EQ(s.Lines, expected) << letter;
        EXPECT_TRUE(s.Rects.empty());
    }
    // The sixteenth cell sits 15 cells of 23 pixels further right.
    EXPECT_EQ(nb::LedCellShapes({16, 20, 3, 2, 25})[0].Rects[0], (nb::TLedRect{5 + 15 * 23, 0, 12 + 15 * 23, 2}));
}

}  // namespace

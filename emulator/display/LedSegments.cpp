/*
 * Answers two questions for the segment display: which segments a code lights, and where a cell's
 * segments lie. A raw code first goes through LedCellCode, which settles the blink phase, and its
 * result goes to LedSegmentsFor, which gives a bit mask. LedCellShapes works on geometry alone.
 * The two sides meet in the letter: bit n of the mask and element n of the shapes both stand for
 * the letter 'A' + n. Nothing here keeps state, so calls may come in any order.
 */
#include "display/LedSegments.h"

#include <cstdlib>
#include <string_view>

namespace nb {

namespace {

// Lit segments of codes 0..127.
constexpr std::string_view SegmentTable[128] = {
    "BCDFIJM", "CDFIKNO", "ACDEFHIJKLMNO", "FJKM",     // 00h
    "CDEFIJLMO", "KLMN", "JKNO", "CDIJKMNO",           // 04h
    "CDFIKNO", "BEKMO", "ACDFHIJKLMO", "CGJLO",        // 08h
    "KLM", "ADFGIJKOP", "DFIJKP", "BDFIM",             // 0Ch
    "BFKN", "ADFHIJKM", "AFHJKN", "ADHIMNO",           // 10h
    "CEJLO", "DFIJLMO", "AGHJK", "ADFHIJK",            // 14h
    "AGHJKP", "DFIJKMN", "CGJLMO", "KLM",              // 18h
    "CJOP", "BCDFIM", "B", "GMN",                      // 1Ch
    "", "ADHIKL", "FO", "BCDGIJOP",                    // 20h
    "ACDFGHIJOP", "CFLM", "ACDEGHIKLN", "O",           // 24h
    "LN", "KM", "GJKLMNOP", "GJOP",                    // 28h
    "M", "GJ", "P", "LM",                              // 2Ch
    "ABCDEFHILM", "DIOP", "ABDHIJM", "ABCDHIJ",        // 30h
    "BCFGJ", "ADFGHIN", "ACDEFGHIJ", "AHLM",           // 34h
    "ABCDEFGHIJ", "ABCDFGHIJ", "ADHI", "MO",           // 38h
    "DILM", "DGIJ", "DIKN", "ABFHJP",                  // 3Ch
    "ABCDEGHIP", "ABCEFGHJ", "ABCDGHIJOP", "ABDEFHI",  // 40h
    "ABCDHIOP", "ADEFGHIJ", "AEFGHJ", "ACDEFHIJ",      // 44h
    "BCEFGJ", "ADHIOP", "BCDEI", "EFGLN",              // 48h
    "DEFI", "BCEFKL", "BCEFKN", "ABCDEFHI",            // 4Ch
    "ABEFGHJ", "ABCDEFHIN", "ABEFGHJN", "ACDFGHIJ",    // 50h
    "AHOP", "BCDEFI", "EFLM", "BCEFMN",                // 54h
    "KLMN", "BCDFGIJ", "ADHILM", "ADEFHI",             // 58h
    "KN", "ABCDHI", "MN", "DGIJLP",                    // 5Ch
    "DGIN", "CMN", "BDGI", "CFGKL",                    // 60h
    "ABCHKLMP", "BENP", "ACDHIJLOP", "MNP",            // 64h
    "EJNP", "DEIP", "EJKLNP", "DEFIKLMNP",             // 68h
    "FMP", "DEFILMNP", "DFIKP", "DEFIMNP",             // 6Ch
    "ABCFHNO", "CDEFIKMNP", "ACFHIN", "ACDEHIP",       // 70h
    "BDGIL", "ABCDFHIJLM", "ABCFHLMO", "AEHMNP",       // 74h
    "ABCDEHILOP", "ABCGHLN", "ACDFHIMNP", "GMN",       // 78h
    "CDINP", "CDFILMNP", "CGJMN", "ABDEHIKP",          // 7Ch
};

// ORs one bit per letter, so the order of letters in a table entry does not matter. "GJ" gives bit
// 6 and bit 9, 0x40 | 0x200 = 0x240.
constexpr TSegments Letters(std::string_view Text)
{
    TSegments s = 0;
    for (char c : Text)
        s = static_cast<TSegments>(s | Segment(c));
    return s;
}

// Bits 3 and 8, so 0x0108.
constexpr TSegments Underline = Segment('D') | Segment('I');

}  // namespace

TSegments LedSegmentsFor(int Code)
{
    // Tested before the range check below, which would turn -1 into a blank cell.
    if (Code == -1)
        return Underline;
    if (Code < 0 || Code >= 128)
        return 0;
    return Letters(SegmentTable[Code]);
}

// With the cursor hidden, 193 becomes 65 and the table draws an 'A'; with it shown, the result is
// -1. Code 128 is not above 128, so it passes through unchanged and LedSegmentsFor leaves it
// blank.
int LedCellCode(int Code, bool CursorVisible)
{
    if (Code > 128)
        return CursorVisible ? -1 : Code - 128;
    return Code;
}

// Works out shared edges first, then builds the shapes from them. With the default geometry at Pos
// 1, sx is 3, X1 and X2 are 5 and 16, X6 and X7 are 9 and 11, and X3, X4 and X5 are 28, 14 and 16.
// Pos 2 moves the x values right by 18.
std::array<TLedSegmentShape, 16> LedCellShapes(const TLedCellGeometry& Cell)
{
    const int W = Cell.LedWidth, T = Cell.Thick, G = Cell.Gap, H = Cell.Height;
    const int halfT = std::abs(T / 2);
    const int sx = (Cell.Pos - 1) * (W + G) + G;
    const int sy = 0;
    const int X1 = sx + T;
    const int X2 = sx + W - T;
    const int X6 = sx + W / 2 - halfT;
    const int X7 = sx + W / 2 + halfT;
    const int X3 = sy + H - T;
    const int X4 = sy + H / 2 - halfT;
    const int X5 = sy + H / 2 + halfT;

    std::array<TLedSegmentShape, 16> shapes;
    // The letter picks the array element, so the order of these calls is free, but each of the
    // sixteen letters needs one call here or through lines below.
    auto rect = [&](char Letter, TLedRect R) { shapes[static_cast<size_t>(Letter - 'A')] = {Letter, {R}, {}}; };
    rect('A', {X1, sy, X6, sy + T});
    rect('H', {X7, sy, X2, sy + T});
    rect('B', {X2, sy + T, X2 + T, X4});
    rect('C', {X2, X5, X2 + T, X3});
    rect('D', {X1, X3, X6, X3 + T});
    rect('I', {X7, X3, X2, X3 + T});
    rect('E', {X1 - T, X5, X1, X3});
    rect('F', {X1 - T, sy + T, X1, X4});
    rect('G', {X1, X4, X6, X5});
    rect('J', {X7, X4, X2, X5});

    auto lines = [&](char Letter, auto Line) {
        TLedSegmentShape& s = shapes[static_cast<size_t>(Letter - 'A')];
        s.Letter = Letter;
        // One line for each pixel of thickness; c shifts it sideways.
        for (int c = 0; c < T; ++c)
            s.Lines.push_back(Line(c));
    };
    // With the defaults, K is the lines (6,3)-(7,13) and (7,3)-(8,13), which stay clear of the top
    // and middle bars.
    lines('K', [&](int c) { return TLedLine{X1 + 1 + c, sy + T + 1, X6 + c - T, X5 - T - 1}; });
    lines('L', [&](int c) { return TLedLine{X2 - c - 2, sy + T + 1, X7 + T - c, X5 - T - 1}; });
    lines('M', [&](int c) { return TLedLine{X1 + 1 + c, X3 - T + 1, X6 + c - T, X4 + T - 1}; });
    lines('N', [&](int c) { return TLedLine{X2 - c - 2, X3 - T + 1, X7 + T - c, X4 + T - 1}; });
    lines('O', [&](int c) { return TLedLine{X6 + c, sy + T + 1, X6 + c, X5 - T - 1}; });
    lines('P', [&](int c) { return TLedLine{X6 + c, X4 + T - 1, X6 + c, X3 - T + 1}; });
    return shapes;
}

}  // namespace nb

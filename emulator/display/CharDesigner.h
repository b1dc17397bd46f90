// TCharDesigner: the rules of the character designer, on the character set
// the renderer draws with, so a stored glyph shows at the next frame.
//
// The designer edits one character at a time in its edit rows (one byte per
// pixel row, the leftmost pixel in bit 0: the buffer's rows bit-reversed) and
// works on 8 or 10 rows. The window draws the grid of all 256 glyphs and the
// enlarged edit box at the places given here and turns clicks into the
// operations below.
#pragma once

#include "display/CharSet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nb {

class TNBMemory;

class TCharDesigner {
public:
    // Current: the character being edited, kept by the caller across
    // openings of the window; the edit rows start as its glyph.
    TCharDesigner(TCharSet& CharSet, int& Current);

    int Rows() const { return FTenRows ? 10 : 8; }
    void SetTenRows(bool On) { FTenRows = On; }
    int Current() const { return FCurrent; }
    const std::array<uint8_t, CharSetRows>& EditRows() const { return FEdit; }

    // Makes c the current character and loads its glyph into the edit rows.
    void Select(int c);
    // "Save" of the edit box: the edit rows become the current character.
    void StoreCurrent() { Store(FCurrent); }
    void Reverse();
    void Clear();
    void MoveUp();
    void MoveDown();
    // Pixel column j (1..8, left to right) of row r.
    void TogglePixel(int j, int r);
    // The current character and n change places; the edit box shows the glyph
    // now stored as the current character.
    void Exchange(int n);

    // Buffer bytes 0..2048 from the emulated memory at the OS's character
    // generator (the word at 119..120).
    void SetFromRom(TNBMemory& Memory);
    // Reads 2561 bytes (ten rows) or 2049 (eight) into the buffer. A file too
    // short changes nothing; false with Error set.
    bool Load(const std::filesystem::path& File, std::string& Error);
    // Writes all 2561 bytes, whole or not at all.
    bool Save(const std::filesystem::path& File, std::string& Error) const;

    // Whether pixel x (0..7, left to right) of row r of glyph c is set.
    bool GlyphPixel(int c, int r, int x) const;

    // The grid: glyph k's top-left corner, and the glyph a click selects.
    static constexpr int GridWidth = 464;
    static constexpr int GridHeight = 395;
    static constexpr int GridColumns = 21;
    int GridX(int k) const { return 48 + 16 * (k % GridColumns); }
    int GridY(int k) const { return Rows() * (6 + 2 * (k / GridColumns)); }
    std::optional<int> GridCharAt(int x, int y) const;

    // The edit box: pixel (j, r)'s square, and the pixel a click toggles.
    static constexpr int EditSquare = 14;
    static int EditX(int j) { return 13 + 16 * j; }
    static int EditY(int r) { return 63 + 16 * r; }
    struct TEditPixel {
        int J;
        int R;
    };
    std::optional<TEditPixel> EditPixelAt(int x, int y) const;

private:
    std::array<uint8_t, CharSetRows> Glyph(int c) const;
    void Store(int c);

    TCharSet& FCharSet;
    int& FCurrent;
    bool FTenRows = false;
    std::array<uint8_t, CharSetRows> FEdit{};
};

}  // namespace nb

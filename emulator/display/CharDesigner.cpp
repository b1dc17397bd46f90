/*
 * Edits the glyphs of a character set through a one-glyph working copy, FEdit. Select fills the
 * copy from the set, the reversing, clearing, moving and toggling methods change only the copy,
 * and Store writes it back. The set keeps each row's leftmost pixel in bit 7 while the copy keeps
 * it in bit 0, so Glyph and Store mirror every row. SetFromRom and Load replace the set but not
 * the copy, which shows the new glyph only after another Select.
 */
#include "display/CharDesigner.h"

#include "foundation/HostFiles.h"
#include "memory/NBMemory.h"

#include <algorithm>
#include <stdexcept>

namespace nb {

namespace {

constexpr uint16_t CharRomAddr = 119;     // CHRROM: the OS's character generator
constexpr int RomSetBytes = 256 * 8 + 1;  // 2049: eight planes of 256

// Mirrors the bits of a byte, 0x13 to 0xC8. Doing it twice restores the byte, so one function
// serves both directions.
uint8_t Reversed(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= static_cast<uint8_t>(0x80 >> i);
    return r;
}

// The set is stored by rows: row 0 of all 256 characters, then row 1, and so on. Row 2 of
// character 65 is at 577.
size_t At(int c, int r)
{
    return static_cast<size_t>(c + 256 * r);
}

}  // namespace

TCharDesigner::TCharDesigner(TCharSet& CharSet, int& Current)
    : FCharSet(CharSet), FCurrent(Current)
{
    FEdit = Glyph(FCurrent);
}

std::array<uint8_t, CharSetRows> TCharDesigner::Glyph(int c) const
{
    std::array<uint8_t, CharSetRows> rows{};
    for (int r = 0; r < Rows(); ++r)
        rows[static_cast<size_t>(r)] = Reversed(FCharSet[At(c, r)]);
    return rows;
}

void TCharDesigner::Store(int c)
{
    for (int r = 0; r < Rows(); ++r)
        FCharSet[At(c, r)] = Reversed(FEdit[static_cast<size_t>(r)]);
}

void TCharDesigner::Select(int c)
{
    FCurrent = c;
    FEdit = Glyph(c);
}

void TCharDesigner::Reverse()
{
    for (int r = 0; r < Rows(); ++r)
        FEdit[static_cast<size_t>(r)] = static_cast<uint8_t>(~FEdit[static_cast<size_t>(r)]);
}

void TCharDesigner::Clear()
{
    FEdit.fill(0);
}

void TCharDesigner::MoveUp()
{
    // Runs from the top so that each row is read before it is overwritten; MoveDown runs from the
    // bottom for the same reason.
    for (int r = 0; r + 1 < Rows(); ++r)
        FEdit[static_cast<size_t>(r)] = FEdit[static_cast<size_t>(r + 1)];
    FEdit[static_cast<size_t>(Rows() - 1)] = 0;
}

void TCharDesigner::MoveDown()
{
    for (int r = Rows() - 1; r > 0; --r)
        FEdit[static_cast<size_t>(r)] = FEdit[static_cast<size_t>(r - 1)];
    FEdit[0] = 0;
}

void TCharDesigner::TogglePixel(int j, int r)
{
    // Here j counts from 1 at the left, as EditPixelAt returns it; 0 would give a negative shift.
    FEdit[static_cast<size_t>(r)] ^= static_cast<uint8_t>(1 << (j - 1));
}

// Gives the current character the stored glyph of n, and n the working copy, including edits not
// yet stored. After the swap, copy holds n's old glyph, so FEdit ends up matching the current
// character.
void TCharDesigner::Exchange(int n)
{
    std::array<uint8_t, CharSetRows> copy = FEdit;
    FEdit = Glyph(n);
    Store(FCurrent);
    std::swap(FEdit, copy);
    Store(n);
    FEdit = copy;
}

void TCharDesigner::SetFromRom(TNBMemory& Memory)
{
    // The ROM holds the generator's address low byte first.
    const auto from = static_cast<uint16_t>(Memory.GetRom(CharRomAddr) | Memory.GetRom(CharRomAddr + 1) << 8);
    for (int i = 0; i < RomSetBytes; ++i)
        FCharSet[static_cast<size_t>(i)] = Memory.GetRom(static_cast<uint16_t>(from + i));
}

bool TCharDesigner::Load(const std::filesystem::path& File, std::string& Error)
{
    const int want = FTenRows ? CharSetSize : RomSetBytes;
    TFileStart start;
    try {
        start = ReadFileStart(File, static_cast<size_t>(want));
    } catch (const std::runtime_error& e) {
        Error = e.what();
        return false;
    }
    if (start.Bytes.size() != static_cast<size_t>(want)) {
        Error = File.string() + " holds " + std::to_string(start.Bytes.size()) + " bytes, not the " +
                std::to_string(want) + " of a character set; nothing changed";
        return false;
    }
    TCharSet bytes = FCharSet;
    // Only the first want entries are replaced; any after them keep their old bytes.
    std::ranges::copy(start.Bytes, bytes.begin());
    FCharSet = bytes;
    return true;
}

bool TCharDesigner::Save(const std::filesystem::path& File, std::string& Error) const
{
    try {
        WriteFileAtomically(File, FCharSet);
        return true;
    } catch (const std::runtime_error& e) {
        Error = e.what();
        return false;
    }
}

bool TCharDesigner::GlyphPixel(int c, int r, int x) const
{
    // Reads the set, so edits not yet stored do not show; x runs from 0 at the left to 7.
    return FCharSet[At(c, r)] & (0x80 >> x);
}

std::optional<int> TCharDesigner::GridCharAt(int x, int y) const
{
    const int top = 6 * Rows();
    if (x < 48 || y < top)
        return std::nullopt;
    // Characters fill every other 8-pixel column and every other line; the gaps give nothing. With
    // 8 rows, the point (70, 70) is in column 1 of the second character line, so c is GridColumns
    // + 1.
    const int line = (y - top) / Rows();
    if (((x - 48) / 8) % 2 != 0 || line % 2 != 0)
        return std::nullopt;
    const int c = (x - 48) / 16 + GridColumns * (line / 2);
    if (c >= 256)
        return std::nullopt;
    return c;
}

std::optional<TCharDesigner::TEditPixel> TCharDesigner::EditPixelAt(int x, int y) const
{
    // Division rounds toward zero, so without this test a y just above the grid would count as row
    // 0.
    if (x < 13 || y < 63)
        return std::nullopt;
    const int j = (x - 13) / 16;
    const int r = (y - 63) / 16;
    if (j < 1 || j > 8 || r >= Rows())
        return std::nullopt;
    return TEditPixel{j, r};
}

}  // namespace nb

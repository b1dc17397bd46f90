// Frames drawn from a video memory and stream table that a Z80 program sets
// up, checked by pixels: 40 and 80 columns, ten- and eight-line characters,
// reverse video, codes 128..255, a graphics area, and glyphs the designer changes.
#include "MachineFixture.h"

#include "display/CharDesigner.h"

#include <algorithm>

#include "raze.h"

namespace nbtest {
namespace {

constexpr uint32_t White = 0xFFFFFF, Black = 0x000000;

class ScreenTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        SetSystemProgram("screen");
        for (const char* name : {"CharSet2.chr", "CharSet4.chr"})
            fs::copy_file(fs::path(CHARSET_DIR) / name, Home / name);
    }
    // Runs the program with a TV mode and a graphics width; it paints once.
    void Show(uint8_t Mode, uint8_t GraphicsWidth)
    {
        Emulator.Start();
        Memory().SetRom(0x4000, Mode);
        Memory().SetRom(0x4001, GraphicsWidth);
        for (int slice = 0; slice < 100 && !raze::_z80_get_reg(raze::Z80_REG_HALTED); ++slice)
            Emulator.Loop.RunSlice();
        ASSERT_TRUE(raze::_z80_get_reg(raze::Z80_REG_HALTED));
        ASSERT_EQ(Screen().FramesPainted, 1);
    }
    nb::TNBScreen& Screen() { return Machine().Screen(); }
    // The surface pixel of emulated pixel (x, y), checking the whole block.
    uint32_t Pixel(int x, int y)
    {
        const int sx = Screen().ScaleX;
        const uint32_t p = Emulator.Surface.At(x * sx + 2, y * 2 + 2);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < sx; ++dx)
                EXPECT_EQ(Emulator.Surface.At(x * sx + 2 + dx, y * 2 + 2 + dy), p) << x << "," << y;
        return p;
    }
    // One pixel row of a character cell as bits, leftmost pixel first ("#" lit).
    std::string CellRow(int cx, int y)
    {
        std::string row;
        for (int x = 0; x < 8; ++x)
            row += Pixel(8 * cx + x, y) == White ? '#' : '.';
        return row;
    }
};

TEST_F(ScreenTest, FortyColumnsTenLines)
{
    Show(0x00, 0);
    EXPECT_EQ(Screen().ScaleX, 2);
    // "A" of the ten-line set: a blank row above the glyph, which starts ".###.".
    EXPECT_EQ(CellRow(0, 0), "........");
    EXPECT_EQ(CellRow(0, 1), "..###...");
    EXPECT_EQ(CellRow(0, 4), ".#####..");
    EXPECT_EQ(CellRow(1, 1), ".####...");  // B
    // 0xC1 without TVModeReg bit 1: "A" in reverse video.
    EXPECT_EQ(CellRow(2, 0), "########");
    EXPECT_EQ(CellRow(2, 1), "##...###");
    EXPECT_EQ(CellRow(0, 11), ".#...#..");  // H on the second row, ten lines down
    EXPECT_EQ(CellRow(3, 1), "........");   // the row ended after three characters
    EXPECT_EQ(Emulator.Surface.At(0, 0), Black);
    EXPECT_EQ(Screen().TextRows(), (std::vector<std::string>{"ABA", "Hi"}));
    EXPECT_FALSE(Screen().GraphExists);
}

TEST_F(ScreenTest, EightyColumns)
{
    Show(0x40, 0);
    EXPECT_EQ(Screen().ScaleX, 1);
    EXPECT_EQ(CellRow(0, 1), "..###...");
    EXPECT_EQ(CellRow(1, 1), ".####...");
    EXPECT_EQ(Emulator.Surface.At(2 + 8 + 1, 4), White);  // B's first lit pixel, one surface pixel wide
    EXPECT_EQ(Emulator.Surface.At(2 + 8, 4), Black);
    EXPECT_EQ(Screen().TextRows(), (std::vector<std::string>{"ABA", "Hi"}));
}

TEST_F(ScreenTest, EightLineCharacters)
{
    Show(0x08, 0);
    EXPECT_TRUE(Screen().Char8);
    EXPECT_EQ(Screen().lengy, 8);
    EXPECT_EQ(CellRow(0, 0), "..###...");  // no blank row above
    EXPECT_EQ(CellRow(0, 8), ".#...#..");  // H eight lines down
}

TEST_F(ScreenTest, ReverseVideoAndOwnHighCodes)
{
    Show(0x03, 0);  // reverse video, codes 128..255 characters of their own
    EXPECT_EQ(CellRow(0, 0), "########");
    EXPECT_EQ(CellRow(0, 1), "##...###");
    // Glyph C1h of our set: "A" underlined, drawn in reverse.
    EXPECT_EQ(CellRow(2, 1), "##...###");
    EXPECT_EQ(CellRow(2, 9), "........");
    EXPECT_EQ(Emulator.Surface.At(600, 400), White);  // the background
    EXPECT_EQ(Screen().TextRows(), (std::vector<std::string>{"AB.", "Hi"}));
}

TEST_F(ScreenTest, GraphicsAreaAfterTheText)
{
    Show(0x00, 32);
    ASSERT_TRUE(Screen().GraphExists);
    // Two text rows of ten lines; 23 lines are drawn as 30; 32 bytes wide
    // start four bytes on and are shifted right by 32 pixels; each byte 01h
    // lights its leftmost pixel.
    EXPECT_EQ(Screen().Startofgraph, 20);
    EXPECT_EQ(Screen().Printedlines, 50);
    for (int y : {20, 49}) {
        EXPECT_EQ(Pixel(32, y), White) << y;
        EXPECT_EQ(Pixel(33, y), Black) << y;
        EXPECT_EQ(Pixel(32 + 8 * 31, y), White) << y;
        EXPECT_EQ(Pixel(32 + 8 * 32, y), Black) << y;
        EXPECT_EQ(Pixel(0, y), Black) << y;
        EXPECT_EQ(Pixel(24, y), Black) << y;
    }
    EXPECT_EQ(Pixel(32, 50), Black);
}

// A frame drawn over the last one draws only what changed, and shows what drawing it whole shows:
// a row cut short, a changed character, a changed graphics byte.
TEST_F(ScreenTest, ChangedCellsAndBytesAloneAreDrawnAgain)
{
    Show(0x00, 32);
    const uint16_t text = Screen().VideoMem();
    const auto graphics = static_cast<uint16_t>(Screen().EndOfText + 4);  // the first byte shown
    const std::vector<std::pair<uint16_t, uint8_t>> edits = {
        {static_cast<uint16_t>(text + 1), 0x00},                 // row 0 ends after "A"
        {static_cast<uint16_t>(text + 2), 'Z'},                  // (not the end of the text)
        {static_cast<uint16_t>(text + Screen().EL() + 1), 'o'},  // "Ho"
        {graphics, 0x80},                                        // its rightmost pixel instead
    };
    for (const auto& [address, value] : edits)
        Memory().SetRom(address, value);
    const int changed = Screen().FramesChanged;
    ASSERT_TRUE(Screen().PaintVideo(true));
    EXPECT_EQ(Screen().FramesChanged, changed + 1);
    EXPECT_EQ(Screen().TextRows(), (std::vector<std::string>{"A", "Ho"}));
    EXPECT_EQ(CellRow(1, 1), "........");  // B and the second A are gone
    EXPECT_EQ(CellRow(2, 1), "........");
    EXPECT_EQ(Pixel(32, 20), Black);
    EXPECT_EQ(Pixel(39, 20), White);
    const std::vector<uint32_t> drawn = Emulator.Surface.Pixels;
    Emulator.Surface.Fill(0x123456);
    Screen().RepaintWhole();
    ASSERT_TRUE(Screen().PaintVideo(true));
    EXPECT_TRUE(drawn == Emulator.Surface.Pixels);
}

TEST_F(ScreenTest, DesignerEditShowsAtTheNextFrame)
{
    Show(0x00, 0);
    int current = 0;
    nb::TCharDesigner designer(Emulator.CharSet, current);
    designer.SetTenRows(true);
    designer.Select('A');
    designer.Clear();
    designer.TogglePixel(1, 1);
    designer.TogglePixel(8, 1);
    designer.StoreCurrent();
    EXPECT_EQ(CellRow(0, 1), "..###...") << "the frame already drawn stays";
    ASSERT_TRUE(Screen().PaintVideo(true));
    EXPECT_EQ(CellRow(0, 1), "#......#");
    EXPECT_EQ(CellRow(0, 4), "........");
    EXPECT_EQ(CellRow(2, 1), ".######.");  // C1h: the new A in reverse
    EXPECT_EQ(CellRow(1, 1), ".####...");  // B as it was
}

TEST_F(ScreenTest, DesignerSetFromRomCopiesTheCharacterGeneratorTheOsNames)
{
    Show(0x00, 0);
    Memory().SetRom(119, 0x00);  // CHRROM = 5000h
    Memory().SetRom(120, 0x50);
    for (int i = 0; i < 2049; ++i)
        Memory().SetRom(static_cast<uint16_t>(0x5000 + i), static_cast<uint8_t>(i * 3 + 1));
    Emulator.CharSet[2049] = 0x5A;
    int current = 0;
    nb::TCharDesigner designer(Emulator.CharSet, current);
    designer.SetFromRom(Memory());
    for (int i = 0; i < 2049; ++i)
        ASSERT_EQ(Emulator.CharSet[static_cast<size_t>(i)], static_cast<uint8_t>(i * 3 + 1)) << i;
    EXPECT_EQ(Emulator.CharSet[2049], 0x5A);
}

TEST_F(ScreenTest, NoFrameWhileTheTvIsOff)
{
    Emulator.Start();
    EXPECT_FALSE(Screen().PaintVideo(false));
    EXPECT_EQ(Screen().FramesPainted, 0);
}

TEST_F(ScreenTest, EightLineSetLoadsOnceAndTenLineSetComesBack)
{
    Show(0x08, 0);
    Emulator.CharSet[0x41 + 256 * 0] = 0xAA;  // as the designer would edit it
    IO().pn = 0;
    IO().NBout(9, 0xA0);
    EXPECT_EQ(Emulator.CharSet[0x41], 0xAA);  // not reloaded every frame
    IO().NBout(12, 0x00);
    IO().pn = 0;
    IO().NBout(9, 0xA0);
    EXPECT_FALSE(Screen().Char8);
    EXPECT_EQ(Emulator.CharSet[0x41 + 256 * 1], 0x38);  // "A" of the ten-line set, row 1
}

TEST_F(ScreenTest, CaptureRawScreen)
{
    Show(0x00, 32);
    EXPECT_EQ(Screen().CaptureToDisk(), "Screen saved at ScrRaw.bin");
    const std::string raw = ReadText(Home / "ScrRaw.bin");
    ASSERT_EQ(raw.size(), 20480u);
    // Row r holds surface line 2r, bit i of byte c the pixel 8c + i. Emulated
    // line 1 is surface lines 4 and 5; "A" lights emulated pixels 2..4, surface 6..11.
    EXPECT_EQ(static_cast<uint8_t>(raw[2 * 80 + 0]), 0xC0);  // surface pixels 6, 7
    EXPECT_EQ(static_cast<uint8_t>(raw[2 * 80 + 1]), 0x0F);  // surface pixels 8..11
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 0x00);
}

// "Show F.P.S." shows one frame rate; the tick rate goes by its own name.
TEST_F(ScreenTest, SpeedOverlayShowsOneFrameRate)
{
    Show(0x00, 0);
    Screen().TimerFrameRate = 997;
    const std::vector<std::string> lines = Screen().OverlayLines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& l) { return l.starts_with("FPS"); }), 1);
    EXPECT_NE(std::ranges::find(lines, "Ticks/s: 997"), lines.end());
    EXPECT_EQ(lines.back(), "SOFTWARE");
}

}  // namespace
}  // namespace nbtest

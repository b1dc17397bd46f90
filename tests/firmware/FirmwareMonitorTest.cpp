// The monitor on a running machine: typed commands, their output on the screen, their errors.
#include "FirmwareMachine.h"

namespace fwtest {
namespace {

TEST_F(FirmwareMachineTest, BannerOnScreenAndVfDisplay)
{
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "NEWBRAIN MONITOR");
    EXPECT_EQ(rows[1], "Open firmware 1.0 - type HELP");
    EXPECT_EQ(rows[3], ">");  // the prompt; the cursor blinks after it
    EXPECT_EQ(Machine().Screen().LedText, "NEWBRAIN MONITOR");
    EXPECT_GT(Machine().Screen().FramesPainted, 0);
}

TEST_F(FirmwareMachineTest, ClockTicksFiftyTimesASecond)
{
    const uint16_t before = PeekWord(TicksAddress);
    const int64_t cycles = Emulator.Loop.CyclesRun();
    while (Emulator.Loop.CyclesRun() - cycles < 4000000)
        Emulator.Loop.Tick();
    EXPECT_NEAR(PeekWord(TicksAddress) - before, 50, 1);
}

TEST_F(FirmwareMachineTest, PrintShowsTheText)
{
    Type("PRINT Hello, World\r");
    EXPECT_TRUE(Shows("> PRINT Hello, World")) << Screen();
    EXPECT_TRUE(Shows("Hello, World")) << Screen();
}

// Keys pressed on the PC keyboard with the key maps that come with the emulator: the editing
// keys and the numeric keypad do what a user expects of them.
TEST_F(FirmwareMachineTest, EditingKeysAndTheKeypadWithTheDefaultMaps)
{
    constexpr int Backspace = 8, Tab = 9, End = 35, Home = 36, Left = 37, Delete = 46;
    Type("PRINT XAB");
    for (const int key : {Backspace, Left, Delete, Home, End})  // XA, then the A goes; to the start, then the end
        Press(key);
    Type("Q");
    for (const int key : {Tab, 97, 107, 98, 106, 96, 111, 105, 109, 103, 110, 104})  // keypad 1 + 2 * 0 / 9 - 7 . 8
        Press(key);
    Type("\r");
    EXPECT_TRUE(Shows("XQ 1+2*0/9-7.8")) << Screen();
}

// Every character the NewBrain keyboard has comes from the PC key that carries it on a US
// keyboard; { and } have no NewBrain key and type nothing.
TEST_F(FirmwareMachineTest, CharactersFromTheirUsKeys)
{
    Type("PRINT @^_[]\\|`~!\"#$%&'()*+-=:;<>,.?/{}\r");
    EXPECT_TRUE(Shows("@^_[]\\|`~!\"#$%&'()*+-=:;<>,.?/")) << Screen();
}

// A text file imported as typed keys: CR LF, LF and CR each end a line.
TEST_F(FirmwareMachineTest, ImportedTextFileEndsEveryKindOfLine)
{
    Type(nb::TNbKeyBoard::ImportedText("PRINT A1\r\nPRINT B2\nPRINT C3\rPRINT D4\n"));
    for (const char* row : {"A1", "B2", "C3", "D4", "> Importing Finished..."})
        EXPECT_TRUE(Shows(row)) << row << "\n"
                                << Screen();
}

TEST_F(FirmwareMachineTest, ErrorsShowAMessageAndThePromptReturns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"FROB\r", "Unknown command - try HELP"},
        {"DUMP XYZ\r", "Bad number"},
        {"DUMP 12345\r", "Bad number"},
        {"POKE 2000\r", "Number missing"},
        {"POKE 2000 100\r", "Bad number"},
        {"MODE 50\r", "MODE 40 or MODE 80"},
        {"CLS 1\r", "Too many arguments"},
        {"SAVE\r", "Name missing"},
        {"SAVE ABCDEFGHIJKLMNOPQ 2000 1\r", "Bad name"},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed);
        Type(typed);
        const auto rows = Rows();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[rows.size() - 2], message) << Screen();
        EXPECT_EQ(rows.back(), ">") << Screen();
    }
}

TEST_F(FirmwareMachineTest, PokeThenCallRunsAProgramThatUsesTheKernel)
{
    // LD HL,2007h; CALL PUTSTR (E007h); RET; "HI", 0
    Type("POKE 2000 21 07 20 CD 07 E0 C9 48 49 00\rCALL 2000\r");
    EXPECT_EQ(Peek(0x2009), 0x00);
    EXPECT_TRUE(Shows("HI")) << Screen();
    Type("DUMP 2000 A\r");
    EXPECT_TRUE(Shows("2000 21 07 20 CD 07 E0 C9 48 !. ....H")) << Screen();
    EXPECT_TRUE(Shows("2008 49 00 I.")) << Screen();
}

TEST_F(FirmwareMachineTest, PokeStoresNothingWhenAByteIsBad)
{
    Type("POKE 2000 11 22\r");
    Type("POKE 2000 33 44 5X\r");
    EXPECT_EQ(Peek(0x2000), 0x11);
    EXPECT_EQ(Peek(0x2001), 0x22);
}

TEST_F(FirmwareMachineTest, EscClearsTheLineAndLongLinesRunOn)
{
    Type("PRINT ABC\x1bPRINT XYZ\r");
    EXPECT_TRUE(Shows("XYZ")) << Screen();
    EXPECT_FALSE(Shows("ABC")) << Screen();
    const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";
    Type("PRINT " + text + "\r");
    EXPECT_TRUE(Shows(text.substr(0, 40))) << Screen();
    EXPECT_TRUE(Shows(text.substr(40))) << Screen();
}

TEST_F(FirmwareMachineTest, EightyColumns)
{
    Type("MODE 80\rPRINT WIDE\r");
    EXPECT_EQ(Machine().Screen().TVModeReg, 0x40);
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "> PRINT WIDE");
    EXPECT_EQ(rows[1], "WIDE");
    Type("HELP\r");
    EXPECT_TRUE(Shows("DUMP addr [len]    show memory")) << Screen();
    Type("MODE 40\r");
    EXPECT_EQ(Machine().Screen().TVModeReg, 0x00);
}

TEST_F(FirmwareMachineTest, GraphShowsAPictureBelowTheText)
{
    Type("GRAPH\r");
    nb::TNBScreen& screen = Machine().Screen();
    Ticks(10);
    EXPECT_TRUE(screen.GraphExists);
    EXPECT_EQ(screen.Startofgraph, 80);  // below eight text rows
    // The picture's frame: its top line from x = 32 (shown after a 32-pixel margin) to 287,
    // each emulated pixel two surface pixels wide in 40 columns, two high, 2 pixels in.
    const nb::TFrameBuffer& surface = Emulator.Surface;
    for (int x : {32, 100, 287})
        EXPECT_EQ(surface.At(2 * x + 2, 2 * 80 + 2), screen.WhiteColor) << x;
    for (int y : {81, 150, 239})
        EXPECT_EQ(surface.At(2 * 32 + 2, 2 * y + 2), screen.WhiteColor) << y;
    EXPECT_EQ(surface.At(2 * 31 + 2, 2 * 100 + 2), screen.BlackColor);  // the margin
    Type("CLS\r");
    Ticks(10);
    EXPECT_FALSE(screen.GraphExists);
}

// Each frame draws only the cells and graphics bytes that changed: after every step the
// surface is what drawing the whole frame afresh gives.
TEST_F(FirmwareMachineTest, DrawingWhatChangedGivesTheWholeFramesPicture)
{
    nb::TNBScreen& screen = Machine().Screen();
    const char* steps[] = {"PRINT ONE\r", "GRAPH\r", "PRINT TWO\r", "MODE 80\r", "HELP\r",
                           "MODE 40\r", "CLS\r", "DUMP 0 400\r"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const int changed = screen.FramesChanged;
        Type(step);
        Ticks(10);
        EXPECT_GT(screen.FramesChanged, changed);
        ASSERT_TRUE(screen.PaintVideo(true));
        // The same frame again changes nothing.
        const int same = screen.FramesChanged;
        ASSERT_TRUE(screen.PaintVideo(true));
        EXPECT_EQ(screen.FramesChanged, same);
        const std::vector<uint32_t> drawn = Emulator.Surface.Pixels;
        Emulator.Surface.Fill(0x123456);
        screen.RepaintWhole();
        ASSERT_TRUE(screen.PaintVideo(true));
        EXPECT_TRUE(drawn == Emulator.Surface.Pixels);
    }
}

}  // namespace
}  // namespace fwtest

// Breakpoints, stepping, symbols, the listing around the PC, the stream list
// and memory search, on a running machine.
#include "DebuggerFixture.h"

#include <stdexcept>

namespace nbtest {
namespace {

TEST_F(DebuggerTest, OnlyFourHexDigitsOrALabelStopTheMachine)
{
    WriteText(Home / "breaks.sym", "AGAIN=57605\nSTEP=57694\nBIG=70000\n");
    Debugger().LoadSymbols(Home / "breaks.sym");
    const struct {
        const char* Text;
        bool Stops;
    } cases[] = {{"e15e", true}, {"E15E", true}, {"step", true}, {"0E15E", false}, {"E15E ", false}, {"15E", false}, {"BIG", false}, {"E15G", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Emulator.Start();
        Values().Debugging = false;
        Debugger().SetBreakpoints({"1234", c.Text});
        Ticks(3);
        EXPECT_EQ(Values().Debugging, c.Stops);
        if (c.Stops) {
            EXPECT_EQ(Debugger().LastBreak(), 0xE15E);
            EXPECT_EQ(Pc(), 0xE15F);  // the instruction at the breakpoint has run
            EXPECT_EQ(Word(0x3000), 1);
        } else {
            EXPECT_GT(Word(0x3000), 100);
        }
    }
}

// Breakpoints set while the debugger is hidden are kept, and take effect on the next tick once it
// is visible.
TEST_F(DebuggerTest, HiddenDebuggerIgnoresBreakpoints)
{
    Debugger().SetVisible(false);
    Debugger().SetBreakpoints({"E15E"});
    Ticks(3);
    EXPECT_FALSE(Values().Debugging);
    EXPECT_GT(Word(0x3000), 100);
    Debugger().SetVisible(true);
    Ticks(1);
    EXPECT_TRUE(Values().Debugging);
    EXPECT_EQ(Pc(), 0xE15F);
}

TEST_F(DebuggerTest, StepRunsOneInstructionAndTheRowStaysUntilContinue)
{
    Debugger().SetBreakpoints({"E15E"});
    Ticks(2);
    ASSERT_TRUE(Values().Debugging);
    EXPECT_FALSE(Debugger().Debug(Memory()));  // already stepping
    EXPECT_EQ(TextAt(Paint(), 10, 410), "Breakpoint reached");

    for (uint16_t pc : {0xE179, 0xE17C, 0xE105, 0xE106, 0xE109, 0xE15E, 0xE15F}) {
        ASSERT_TRUE(Debugger().Step(Memory()));
        Ticks(1);
        EXPECT_EQ(Pc(), pc);
        EXPECT_EQ(TextAt(Paint(), 10, 410), "Breakpoint reached");
    }
    Ticks(12);  // no step asked for: nothing runs
    EXPECT_EQ(Pc(), 0xE15F);

    const int rounds = Word(0x3000);
    ASSERT_TRUE(Debugger().Continue());
    EXPECT_FALSE(Debugger().Continue());
    EXPECT_EQ(TextAt(Paint(), 10, 410), "");
    EXPECT_FALSE(Debugger().Step(Memory()));  // not stepping
    Ticks(1);                                 // runs on to the next pass through E15Eh
    EXPECT_TRUE(Values().Debugging);
    EXPECT_EQ(Word(0x3000), rounds + 1);
}

TEST_F(DebuggerTest, DebugButtonStopsAnywhereAndListingFollowsThePc)
{
    WriteText(Home / "breaks.sym", "AGAIN=57605\nSTEP=57694\n");
    Debugger().LoadSymbols(Home / "breaks.sym");
    Ticks(1);
    ASSERT_TRUE(Debugger().Debug(Memory()));
    // Walk to E105h, the label AGAIN.
    while (Pc() != 0xE105) {
        // Step asks for one instruction and the tick drives the machine on, so the loop needs both
        // to make progress.
        Debugger().Step(Memory());
        Ticks(1);
    }
    // The listing was made before the last step; one paint notices that the
    // PC is not in it and rebuilds it for the next.
    Debugger().PaintListing(Memory());
    const auto listing = Debugger().PaintListing(Memory());
    ASSERT_GE(listing.size(), 3u);
    // Rows start at Y 22 and lie 12 apart. The line at the PC is lime and the others aqua, and a
    // label stands before its instruction.
    EXPECT_EQ(listing[0], (nb::TDebugText{560, 22, nb::DebugLime, "E105  AGAIN: INC HL"}));
    EXPECT_EQ(listing[1], (nb::TDebugText{560, 34, nb::DebugAqua, "E106   LD (3000),HL"}));
    EXPECT_EQ(listing[2], (nb::TDebugText{560, 46, nb::DebugAqua, "E109   JR 53"}));
    EXPECT_LE(listing.size(), 30u);

    // A failed load throws and must leave the earlier symbols in place, which the lookup of E15Eh
    // then confirms.
    EXPECT_THROW(Debugger().LoadSymbols(Home / "missing.sym"), std::runtime_error);
    ASSERT_NE(Debugger().Symbols().NameAt(0xE15E), nullptr);  // the symbols held stay
    EXPECT_EQ(*Debugger().Symbols().NameAt(0xE15E), "STEP");
}

TEST_F(DebuggerTest, SearchReportsTheFirstMatchOfEachPage)
{
    nb::TNBMemChip& first = *Memory().MainSlots[1];
    nb::TNBMemChip& second = *Memory().MainSlots[2];
    for (int at : {100, 200})
        std::copy_n("ABC", 3, first.Memory.begin() + at);
    const uint8_t bytes[] = {1, 2, 3};
    std::copy_n(bytes, 3, second.Memory.begin() + 8189);  // the last place it fits
    const std::string start = "============= Search Start ===========", end = "============= Search End ===========";
    EXPECT_EQ(nb::TDebugger::Search(Memory(), "ABC"),
              (std::vector<std::string>{start, "Found at Page:" + std::to_string(first.Page) + " Offset:100 (0064h, CPU 2064h)", end}));
    EXPECT_EQ(nb::TDebugger::Search(Memory(), " 1, 2 ,3"),
              (std::vector<std::string>{start, "Found at Page:" + std::to_string(second.Page) + " Offset:8189 (1FFDh, CPU 5FFDh)", end}));
    // A page that no slot of the current map holds has no CPU address.
    Memory().CurSlots[2] = nullptr;
    EXPECT_EQ(nb::TDebugger::Search(Memory(), "1,2,3").at(1),
              "Found at Page:" + std::to_string(second.Page) + " Offset:8189 (1FFDh)");
    EXPECT_TRUE(nb::TDebugger::Search(Memory(), "").empty());
    for (const char* bad : {"1,x,3", "1,256", "1,,2", "1,-2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(nb::TDebugger::Search(Memory(), bad), std::invalid_argument);
    }
}

TEST_F(DebuggerTest, StreamsListsStreamZeroAndEachOpenStream)
{
    for (uint16_t a = 0x0B00; a < 0x0D00; ++a)
        Memory().SetRomForce(a, 0);
    Memory().SetRomForce(0x0C02, 1);  // stream 2 open, object 0100h
    Memory().SetRomForce(0x0C05, 1);
    Memory().SetRomForce(0x0B05, 7);  // stream 5: object 0107h
    Machine().Screen().PGStreams.CurrentStream = 9;
    const auto lines = nb::TDebugger::Streams(Memory());
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Stream No: 0");
    EXPECT_EQ(lines[7], "-------------------");
    EXPECT_EQ(lines[8], "Stream No: 2");
    EXPECT_EQ(lines[9], "ObjectNo No : 256");
    EXPECT_EQ(lines[16], "Stream No: 5");
    EXPECT_EQ(lines[17], "ObjectNo No : 263");
    EXPECT_EQ(lines[22].rfind("Device No : ", 0), 0u);
    EXPECT_EQ(Machine().Screen().PGStreams.CurrentStream, 9);  // the screen's walker is untouched
}

}  // namespace
}  // namespace nbtest

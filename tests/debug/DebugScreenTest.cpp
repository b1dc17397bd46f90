// The debug screen's entries as text, printed lines, the OS variables and the
// rule that viewing never changes the machine.
#include "DebuggerFixture.h"

namespace nbtest {
namespace {

class DebugScreenTest : public DebuggerTest {};

// Known registers and bytes are set, one paint is taken, and entries are looked up by position.
// The later paints change one flag at a time to see which engine state wins.
TEST_F(DebugScreenTest, EntriesAtTheirPlacesAndFormats)
{
    // F is 41h, bits 01000001, so only Z and C are set and the FL entry reads sZxnxpnC, with
    // capitals for set bits.
    raze::_z80_set_reg(raze::Z80_REG_AF, 0x7F41);
    raze::_z80_set_reg(raze::Z80_REG_HL, 0x3010);
    raze::_z80_set_reg(raze::Z80_REG_IX, 0xBEEF);
    Memory().SetRomForce(0x3010, 200);
    Memory().SetRomForce(30, 0x34);
    Memory().SetRomForce(31, 0x12);
    // Bytes 56 to 58 become 1, 2 and 3. RST56 shows the first byte, then the other two as a word
    // stored low byte first, hence 010302.
    for (uint16_t a : {56, 57, 58})
        Memory().SetRomForce(a, static_cast<uint8_t>(a - 55));
    Memory().SetRomForce(59, 0xA5);
    // Low byte 10h and high byte 27h make 2710h, which S1 shows in decimal as 10000.
    Memory().SetRomForce(141, 0x10);  // S1: the word at 141
    Memory().SetRomForce(142, 0x27);
    // A null slot must paint as N/A rather than be read through.
    Memory().MainSlots[3] = nullptr;
    Memory().AltSlots[0] = nullptr;

    const auto texts = Paint();
    const struct {
        int X, Line;
        std::string Text;
    } cases[] = {
        {10, 0, "NOW Engine is Running"},
        {10, 2, "AF    : 7F41"},
        {10, 3, "HL    : 3010(200)"},
        {10, 6, "IX    : BEEF"},
        {10, 18, "COPCTL: 10100101"},
        {10, 22, "SAVE1 : 1234"},
        {10, 35, "RST56 : 010302"},
        {10, 41, ""},  // no breakpoint
        {140, 10, "M/S 0 : " + std::to_string(Memory().MainSlots[0]->Page) + "." + Memory().MainSlots[0]->Name},
        {140, 13, "M/S 3 : 000.N/A"},
        {140, 19, "MAIN Set "},
        {140, 21, "A/S 0 : 0.N/A"},
        {320, 1, "FL : sZxnxpnC"},
        {320, 11, "S1    : 10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextAt(texts, c.X, 10 * c.Line), c.Text);
    }
    // Held by the debugger the machine is stopped; suspended it says so.
    Emulator.Loop.Values().Debugging = true;
    EXPECT_EQ(TextAt(Paint(), 10, 0), "NOW Engine is Stopped");
    // StepRun outranks Debugging: a held machine that is carrying out a step counts as running.
    Emulator.Loop.Values().StepRun = true;
    EXPECT_EQ(TextAt(Paint(), 10, 0), "NOW Engine is Running");
    Emulator.Loop.Values().Debugging = false;
    EXPECT_EQ(TextAt(Debugger().PaintDebug(Memory(), Machine().Screen(), "NOW", true), 10, 0), "NOW Engine is Suspended");
    for (const nb::TDebugText& t : texts) {
        // Entries from X 560 on belong to the listing, whose rows have their own colours.
        if (t.X < 560) {
            EXPECT_EQ(t.Colour, nb::DebugWhite) << t.Text;
        }
    }
    EXPECT_EQ(nb::FlagLetters(0xFF), "SZXNXPNC");
    EXPECT_EQ(nb::RegisterHint(0x1234), "4660 (Hi:18,Lo:52)");
}

TEST_F(DebugScreenTest, PrintedLinesKeepTheColumnsAndMarkThePc)
{
    Debugger().SetBreakpoints({"E15E"});
    Ticks(2);
    ASSERT_TRUE(Values().Debugging);
    // The listing starts at the current PC, E15F, because the instruction at the breakpoint has
    // already run.
    Debugger().ShowDisasm(Memory());
    const auto lines = nb::DebugScreenLines(Paint());
    ASSERT_GT(lines.size(), 42u);
    EXPECT_EQ(lines[1].find("PC    : E15F"), 1u);
    EXPECT_EQ(lines[1].find("CL/CK : "), 20u);
    EXPECT_EQ(lines[1].find("FL : "), 45u);
    EXPECT_EQ(lines[41], " Breakpoint reached");
    EXPECT_EQ(lines[42], "=> E15F   JR 18");
    EXPECT_EQ(lines[43], "   E161   NOP");
    // An entry longer than its column still keeps a blank before the next.
    const auto crowded = nb::DebugScreenLines({{10, 0, nb::DebugWhite, std::string(30, 'x')}, {140, 0, nb::DebugWhite, "y"}});
    // The 30 characters fill columns 1 to 30, so y lands in column 32 after one blank.
    EXPECT_EQ(crowded[0], " " + std::string(30, 'x') + " y");
}

TEST_F(DebugScreenTest, ViewingRunsNoTrap)
{
    // At E15Eh a CPU read of ENREG1 sets its bit 3; a viewer's read must not.
    raze::_z80_set_reg(raze::Z80_REG_PC, 0xE15E);
    Memory().SetRomForce(0x24, 0x00);
    EXPECT_EQ(TextAt(Paint(), 10, 200), "ENREG1: 00000000");
    EXPECT_EQ(nb::OsVariables(Memory(), Machine().Screen())[2].Value, "00000000");
    Debugger().ShowDisasm(Memory());
    nb::TDebugger::Search(Memory(), "1,2");
    // Peek has to come before GetRom, which sets the bit. That last read also proves the trap was
    // armed, so the zeros above are not there by accident.
    EXPECT_EQ(Memory().Peek(0x24), 0x00);
    EXPECT_EQ(Memory().GetRom(0x24), 0x08);  // the CPU's path does set it
}

TEST_F(DebugScreenTest, OsVariablesInGroups)
{
    // CL/CK is stored lowest byte first, so 04 03 02 01 at 82 to 85 reads 01020304. DISCB is the
    // word 3039h, shown in decimal as 12345.
    const std::pair<uint16_t, uint8_t> bytes[] = {{82, 0x04}, {83, 0x03}, {84, 0x02}, {85, 0x01}, {61, 0xC3}, {121, 0x39}, {122, 0x30}, {14, 0x81}};
    for (const auto& [a, v] : bytes)
        Memory().SetRomForce(a, v);
    std::map<std::string, std::string> shown;
    for (const nb::TOsValue& v : nb::OsVariables(Memory(), Machine().Screen()))
        shown[v.Group + "/" + v.Caption] = v.Value;
    EXPECT_EQ(shown["VARIOUS Related/CL/CK"], "01020304");
    EXPECT_EQ(shown["COP Related/COPBF"], "C3");
    EXPECT_EQ(shown["VARIOUS Related/DISCB"], "12345");
    EXPECT_EQ(shown["SCREEN Related/TV2"], "10000001");
    // Looking up an absent key in the map would add it, so the count also catches a renamed
    // caption.
    EXPECT_EQ(shown.size(), 24u);
}

}  // namespace
}  // namespace nbtest

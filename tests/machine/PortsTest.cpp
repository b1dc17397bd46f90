// The port map, the status port, acknowledgements and the enable registers.
#include "MachineFixture.h"

#include "raze.h"

#include <sys/stat.h>

namespace nbtest {
namespace {

class PortsTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        Emulator.Start();
    }
};

TEST_F(PortsTest, FixedReads)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{21, 0x5C}, {23, 0x00}, {24, 0x0F}, {205, 0x00}, {206, 0x00}, {207, 0x00}, {2, 0xFF}, {128, 0xFF}, {255, 0xFF}, {100, 0xFF}};
    for (const auto& [port, value] : cases)
        EXPECT_EQ(IO().NBIn(port), value) << int(port);
}

TEST_F(PortsTest, ReadingEnableRegistersSetsThemToFF)
{
    IO().NBout(7, 0x04);
    IO().NBout(1, 0x01);
    IO().NBout(3, 0x12);
    EXPECT_EQ(IO().LatchedParOut3, 0x12);
    EXPECT_EQ(IO().NBIn(7), 0xFF);
    EXPECT_EQ(IO().NBIn(1), 0xFF);
    EXPECT_EQ(IO().NBIn(3), 0xFF);
    EXPECT_EQ(IO().EnableReg, 0xFF);
    EXPECT_EQ(IO().EnableReg2, 0xFF);
    EXPECT_EQ(IO().LatchedParOut3, 0xFF);
}

TEST_F(PortsTest, CopFlagReadsOnceClockFlagUntilAcknowledged)
{
    IO().SetCopInt(true);
    EXPECT_EQ(IO().NBIn(20) & 0x80, 0x00);
    EXPECT_EQ(IO().NBIn(20) & 0x80, 0x80);

    IO().SetClockInt(true);
    Values().IntAcknowledged = false;
    EXPECT_EQ(IO().NBIn(20) & 0x20, 0x00);
    EXPECT_EQ(IO().NBIn(20) & 0x20, 0x00);
    IO().NBout(4, 0x00);
    EXPECT_TRUE(Values().IntAcknowledged);
    EXPECT_EQ(IO().NBIn(20) & 0x20, 0x20);
}

// Both acknowledgements, OUT 4 and IN 6, take the interrupt line down at once.
TEST_F(PortsTest, AcknowledgementLowersTheInterruptLine)
{
    for (const bool viaCopData : {false, true}) {
        SCOPED_TRACE(viaCopData);
        raze::_z80_raise_IRQ(0xFF);
        Values().IntAcknowledged = false;
        if (viaCopData)
            IO().NBIn(6);
        else
            IO().NBout(4, 0x00);
        EXPECT_TRUE(Values().IntAcknowledged);
        EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_IRQL), 0u);
    }
}

TEST_F(PortsTest, StatusBitsFromTheEnableRegisters)
{
    struct Case {
        uint8_t Enable, Enable2;
        uint8_t Status;  // with no interrupt pending
        uint8_t EnableAfter;
    };
    const Case cases[] = {
        {0x00, 0x00, 0xFD, 0x00},  // bit 1 clear without bits 4, 5
        {0xF0, 0x00, 0xFF, 0x00},  // no serial byte ready: bits 0 and 1 set, register cleared
        {0x80, 0x00, 0xFC, 0x00},  // bit 7 without bit 6: bit 0 clear
        {0x10, 0x00, 0xFD, 0x00},  // bit 4 alone follows TVEnabled (off)
        {0x14, 0x00, 0xFF, 0x04},  // ... and on
        {0x20, 0x01, 0xE7, 0x00},  // printer interrupts: bits 3 and 4 clear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Enable));
        IO().NBout(1, c.Enable2);
        IO().NBout(7, c.Enable);
        EXPECT_EQ(IO().NBIn(20), c.Status);
        EXPECT_EQ(IO().EnableReg, c.EnableAfter);
    }
}

TEST_F(PortsTest, WaitingKeyIsReadTwiceAfterTheKeyboardCommand)
{
    IO().NBout(6, 0x80);
    IO().KeyPressed = 0x41;
    IO().kbint = true;
    Values().IntAcknowledged = false;
    EXPECT_EQ(IO().NBIn(6), 0x41);
    EXPECT_TRUE(Values().IntAcknowledged);
    EXPECT_EQ(IO().NBIn(6), 0x41);
    EXPECT_EQ(IO().KeyPressed, 0x80);
    EXPECT_FALSE(IO().kbint);
    EXPECT_EQ(IO().NBIn(6), 0x01);
}

TEST_F(PortsTest, BreakKeySetsCopStatusBits)
{
    Memory().SetRom(60, 0x00);
    IO().NBout(6, 0x80);
    IO().KeyPressed = 0x19;
    IO().kbint = true;
    IO().brkpressed = true;
    IO().NBIn(6);
    EXPECT_EQ(IO().NBIn(6), 0x19);
    EXPECT_EQ(Memory().GetRom(60), 0x06);
    EXPECT_FALSE(IO().brkpressed);
}

TEST_F(PortsTest, DisplayTextIsGatheredInReverseAndShownOnce)
{
    IO().NBout(6, 0xA0);
    for (char c : std::string("ABC"))
        IO().NBout(6, static_cast<uint8_t>(c));
    EXPECT_EQ(IO().vfbuf, "CBA");
    IO().NBout(6, 0xD0);  // taken as display text while it is short
    EXPECT_EQ(IO().vfbuf, std::string("\xD0") + "CBA");
    IO().vfbuf = std::string(18, 'x');
    IO().NBout(6, 0xD0);
    EXPECT_EQ(Machine().Screen().LedText, std::string(16, 'x'));  // the display's 16 positions
    Machine().Screen().LedText.clear();
    IO().NBout(6, 0xD0);
    EXPECT_EQ(Machine().Screen().LedText, "");

    IO().NBout(6, 0x90);
    IO().NBout(6, 0x55);
    EXPECT_EQ(IO().LastCopCMD, 0x90);
}

TEST_F(PortsTest, FrameSkipPaintsOnTheFirstOfEveryGroup)
{
    Values().FrameSkip = 3;
    IO().TVEnabled = true;    // frames are drawn only while the TV is on
    IO().lstick = Clock.Now;  // no frame-skip adjustment during the test
    std::vector<int> painted;
    for (int write = 1; write <= 10; ++write) {
        const int before = Machine().Screen().FramesPainted;
        IO().NBout(9, 0x10);
        if (Machine().Screen().FramesPainted != before)
            painted.push_back(write);
    }
    EXPECT_EQ(painted, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(Machine().Screen().VideoAddrReg, 0x0800);
}

TEST_F(PortsTest, PrinterBytes)
{
    IO().NBout(5, 0x01);
    IO().NBout(5, 0xB0);
    IO().NBout(25, 0x41);
    // After the printer file's four header lines: 0x01 reversed, 0xB0 reversed
    // (13) with a 10 after it, and port 25's byte as it came.
    const std::string printed = ReadText(Home / "PrinterNew.Prn");
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed.substr(printed.size() - 4), std::string("\x80\r\nA"));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 5);
}

TEST_F(PortsTest, DevelopmentFileDevice)
{
    // Port 33 reads discs/games2/test.bas of the current folder and writes test2.bas beside it.
    const fs::path previous = fs::current_path();
    fs::create_directories(Home / "discs" / "games2");
    fs::current_path(Home);
    const std::pair<std::vector<uint8_t>, std::vector<uint8_t>> cases[] = {
        {{'A', 'B'}, {'A', 'B', 0, 'A', 'B', 0}},  // the end reads as 0, then the file starts again
        {{4, 13, 'C'}, {4, 13, 4, 13, 4}},         // a 13 after a 4 starts it again at once
    };
    for (const auto& [file, reads] : cases) {
        WriteFile(Home / "discs" / "games2" / "test.bas", file);
        std::vector<uint8_t> got;
        for (size_t i = 0; i < reads.size(); ++i)
            got.push_back(IO().NBIn(33));
        EXPECT_EQ(got, reads);
        Emulator.Reset();  // a new machine opens the file afresh
    }
    IO().NBout(33, 'x');
    IO().NBout(33, 'y');
    EXPECT_EQ(ReadText(Home / "discs" / "games2" / "test2.bas"), "xy");
    // FIFOs in the files' places are never opened: a read gives FFh, a write goes nowhere.
    Emulator.Reset();
    for (const char* name : {"test.bas", "test2.bas"}) {
        fs::remove(Home / "discs" / "games2" / name);
        ASSERT_EQ(mkfifo((Home / "discs" / "games2" / name).c_str(), 0644), 0);
    }
    EXPECT_EQ(IO().NBIn(33), 0xFF);
    IO().NBout(33, 'z');
    EXPECT_TRUE(fs::is_fifo(Home / "discs" / "games2" / "test2.bas"));
    fs::current_path(previous);
}

class PagingPortsTest : public MachineTest {};

TEST_F(PagingPortsTest, PageRegisterUsesTheUpperAddressByte)
{
    Emulator.Config.WithExpansion = true;
    Emulator.Start();
    raze::_z80_set_reg(raze::Z80_REG_BC, 0x5002);
    IO().NBout(2, 100);
    EXPECT_EQ(nb::TNBMemory::PageOf(Memory().AltSlots[2]), 100);
    EXPECT_EQ(nb::TNBMemory::PageOf(Memory().CurSlots[2]), 105);
    IO().NBout(255, 0x05);
    EXPECT_TRUE(Memory().PageEnabled());
    EXPECT_TRUE(Memory().AltSet());
    EXPECT_EQ(nb::TNBMemory::PageOf(Memory().CurSlots[2]), 100);
}

TEST_F(PagingPortsTest, ProgramPagesThroughPorts2And255)
{
    SetSystemProgram("paging");
    Emulator.Config.WithExpansion = true;
    Emulator.Start();
    RunCycles(2000);
    EXPECT_EQ(Memory().GetDirectMem(100, 0), 0xA1);
    EXPECT_EQ(Memory().GetDirectMem(100, 1), 0xC3);  // written by code fetched from page 100
    EXPECT_EQ(Memory().GetDirectMem(105, 0), 0xB2);
    EXPECT_EQ(Memory().LastPage, 100);
    EXPECT_FALSE(Memory().AltSet());
    EXPECT_NE(raze::_z80_get_reg(raze::Z80_REG_HALTED), 0u);

    IO().NBout(12, 0x07);
    EXPECT_EQ(Machine().Screen().VIdeoPage, 100);
    EXPECT_EQ(Machine().Screen().TVModeReg, 0x07);
}

TEST_F(PagingPortsTest, WithoutExpansionThePageRegisterIsIgnored)
{
    Emulator.Start();
    raze::_z80_set_reg(raze::Z80_REG_BC, 0x5002);
    IO().NBout(2, 100);
    EXPECT_EQ(nb::TNBMemory::PageOf(Memory().AltSlots[2]), nb::TNBMemory::NoPage);
    IO().NBout(12, 0x07);
    EXPECT_EQ(Machine().Screen().VIdeoPage, 0);
}

TEST_F(PagingPortsTest, RomTrapAndPatches)
{
    SetSystemProgram("trap");
    Emulator.Start();
    EXPECT_EQ(Memory().GetRom(0xE160), 0x18);
    EXPECT_EQ(Memory().GetRom(0xE2E0), 0x18);
    EXPECT_EQ(Memory().GetRom(0x0160), 0x18);
    EXPECT_EQ(Memory().GetRom(0x02E0), 0x18);
    RunCycles(1000);
    EXPECT_EQ(Memory().GetRom(0x4001), 0x41);  // read elsewhere: unchanged
    EXPECT_EQ(Memory().GetRom(0x4000), 0x49);  // read by the ROM instruction: bit 3 set
    EXPECT_EQ(Memory().GetDirectMem(107, 0x24), 0x49);
}

TEST_F(PagingPortsTest, BootOkOnTheFirstEnableWithBit4)
{
    SetSystemProgram("boot");
    Emulator.Config.WithCPM = true;
    Emulator.Start();
    EXPECT_EQ(Memory().GetRom(0x9C00), 0x5A);
    Values().Debugging = true;
    // Step one instruction at a time: DI, LD A,04h, OUT (7),A, LD A,10h, OUT (7),A.
    const bool bootAfterStep[] = {false, false, false, false, true};
    for (bool expected : bootAfterStep) {
        Emulator.Loop.Step();
        Emulator.Loop.Tick();
        EXPECT_EQ(Values().bootok, expected);
    }
    EXPECT_EQ(Memory().GetRom(0x9C00), 0x00);
    Values().Debugging = false;
    RunCycles(200);
    EXPECT_EQ(Memory().GetRom(0x9C00), 0x77);  // written, and not cleared again
    EXPECT_EQ(Memory().GetRom(0x9BFF), 0x5A);
    EXPECT_EQ(Memory().GetRom(0x9FFF), 0x00);
}

}  // namespace
}  // namespace nbtest

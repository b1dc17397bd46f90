// The emulation loop: interrupt schedule, interrupts reaching an OS-style
// handler, speed control and stepping.
#include "MachineFixture.h"

#include "raze.h"

#include <cmath>

namespace nbtest {
namespace {

class LoopTest : public MachineTest {
protected:
    // One timer tick, a millisecond after the last.
    void TimerTick()
    {
        Clock.Now += 1;
        Emulator.Loop.Tick();
    }
};

TEST_F(LoopTest, SliceSequenceAndTheFlagsItSets)
{
    Emulator.Start();
    struct Slice {
        int Cycles;
        bool Cop, Clock;
    };
    const Slice expected[] = {
        {52000, true, false},
        {28000, false, true},
        {24000, true, false},
        {52000, true, false},
        {4000, false, true},
        {48000, true, false},
        {32000, false, true},
        {20000, true, false},
    };
    for (const Slice& s : expected) {
        IO().SetCopInt(false);
        IO().SetClockInt(false);
        Emulator.Loop.RunSlice();
        EXPECT_EQ(Emulator.Loop.SliceCycles(), s.Cycles);
        EXPECT_EQ(IO().CopInt(), s.Cop);
        EXPECT_EQ(IO().ClockInt(), s.Clock);
    }
    // Both events fall due together every 1040000 cycles: one slice sets both.
    while (Emulator.Loop.CyclesRun() < 1040000 - 52000)
        Emulator.Loop.RunSlice();
    ASSERT_EQ(Emulator.Loop.CyclesRun(), 1040000 - 52000);
    IO().SetCopInt(false);
    IO().SetClockInt(false);
    Emulator.Loop.RunSlice();
    EXPECT_EQ(Emulator.Loop.SliceCycles(), 52000);
    EXPECT_TRUE(IO().CopInt());
    EXPECT_TRUE(IO().ClockInt());
}

TEST_F(LoopTest, OsStyleHandlerSeesFiftyClockAndAboutSeventySevenCopInterruptsPerSecond)
{
    SetSystemProgram("irqcount");
    Emulator.Start();
    for (int second = 1; second <= 3; ++second) {
        RunCycles(4000000);
        SCOPED_TRACE(second);
        EXPECT_EQ(Word(0x4000), 50 * second);                        // 4 MHz / 80000
        EXPECT_NEAR(Word(0x4002), 4000000.0 / 52000 * second, 1.0);  // 76.9 per second
    }
}

TEST_F(LoopTest, UnacknowledgedInterruptIsNotRaisedAgainAtSliceStart)
{
    // The handler of this program acknowledges nothing: after the first
    // interrupt no slice start raises the line.
    std::vector<uint8_t> rom = {0xF3, 0x31, 0x00, 0x80, 0xED, 0x56, 0xFB, 0x18, 0xFE};  // DI; LD SP,8000h; IM 1; EI; JR $
    rom.resize(0x38, 0x00);
    const uint8_t isr[] = {0x21, 0x00, 0x40, 0x34, 0x18, 0xFE};  // LD HL,4000h; INC (HL); JR $ (interrupts stay off)
    rom.insert(rom.end(), std::begin(isr), std::end(isr));
    WriteFile(Home / "roms" / "ef1x.rom", rom);
    Emulator.Start();
    Memory().SetRom(0x4000, 0);
    RunCycles(1000000);
    EXPECT_EQ(Memory().GetRom(0x4000), 1);
    EXPECT_FALSE(Values().IntAcknowledged);
    // The line stays asserted until the OS acknowledges; with IF1 at 0 the CPU ignores it.
    EXPECT_NE(raze::_z80_get_reg(raze::Z80_REG_IRQL), 0u);
    EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_IFF1), 0u);
}

// Throttled, emulated time keeps to wall time times the wanted multiple from the first second,
// also right after an unthrottled stretch, which leaves nothing to unwind.
TEST_F(LoopTest, PacingHoldsTheWantedMultipleFromTheFirstSecond)
{
    for (const double mhz : {1.0, 0.5, 2.0, 7.0}) {
        SCOPED_TRACE(mhz);
        TManualClock clock;
        nb::TEmulator emulator(clock);
        emulator.Config.Home = Home;
        emulator.Loop.Values().MHz = mhz;
        emulator.Start();
        // Unthrottled first, for as many ticks as a throttled minute has.
        emulator.Loop.Throttled = false;
        for (int tick = 0; tick < 60000; ++tick) {
            clock.Now += 1;
            emulator.Loop.Tick();
        }
        emulator.Loop.Throttled = true;
        const int64_t startCycles = emulator.Loop.CyclesRun();
        const uint32_t startMs = clock.Now;
        // A host minute of 1 ms timer ticks on a host that computes in no time.
        for (int second = 1; second <= 60; ++second) {
            while (clock.Now - startMs < 1000u * static_cast<uint32_t>(second)) {
                clock.Now += 1;
                emulator.Loop.Tick();
            }
            const double emulated = static_cast<double>(emulator.Loop.CyclesRun() - startCycles) / 4000000.0;
            ASSERT_NEAR(emulated / second, mhz, mhz * 0.01) << "after " << second << " s";
        }
        // Measured over just over a second, in whole slices.
        EXPECT_NEAR(emulator.Loop.Values().Emuls, mhz, mhz * 0.02);
    }
}

TEST_F(LoopTest, SteppingRunsOneInstructionPerStep)
{
    SetSystemProgram("boot");
    Emulator.Start();
    Values().Debugging = true;
    for (int i = 0; i < 12; ++i)
        TimerTick();
    EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_PC), 0u);  // nothing runs without Step

    const uint16_t pcs[] = {0x0001, 0x0003, 0x0005};  // DI, LD A,04h, OUT (7),A
    for (uint16_t pc : pcs) {
        Emulator.Loop.Step();
        TimerTick();
        EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_PC), pc);
    }
    // "R": one instruction every sixth tick.
    Values().StepRun = true;
    for (int i = 0; i < 12; ++i)
        TimerTick();
    EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_PC), 0x0009u);
}

TEST_F(LoopTest, DebugScreenPaintsEveryTwelfthTickWhileOn)
{
    Emulator.Start();
    int paints = 0;
    for (int i = 0; i < 30; ++i)
        TimerTick();  // off: no paints
    Emulator.Loop.OnPaintDebug = [&paints] { ++paints; };
    for (int i = 0; i < 11; ++i)
        TimerTick();
    EXPECT_EQ(paints, 0);
    TimerTick();
    EXPECT_EQ(paints, 1);
    for (int i = 0; i < 24; ++i)
        TimerTick();
    EXPECT_EQ(paints, 3);
}

TEST_F(LoopTest, ResetKeepsTheLoopStateAndClearsBootOk)
{
    Emulator.Start();
    Emulator.Loop.RunSlice();
    Values().FrameSkip = 4;
    Values().bootok = true;
    Emulator.Reset();
    EXPECT_FALSE(Values().bootok);
    EXPECT_EQ(Values().FrameSkip, 4);
    Emulator.Loop.RunSlice();
    EXPECT_EQ(Emulator.Loop.SliceCycles(), 28000);  // the schedule goes on
}

TEST_F(LoopTest, PendingMessageIsShownOnceAndSuspensionStopsSlices)
{
    std::vector<std::string> shown;
    Emulator.Loop.OnMessage = [&](const std::string& Text) { shown.push_back(Text); };
    Emulator.Start();
    Values().PendingMessage = "COM1 cannot be opened";
    TimerTick();
    TimerTick();
    EXPECT_EQ(shown, std::vector<std::string>{"COM1 cannot be opened"});
    Emulator.Loop.SuspendEmul();
    const int64_t cycles = Emulator.Loop.CyclesRun();
    TimerTick();
    EXPECT_EQ(Emulator.Loop.CyclesRun(), cycles);
}

}  // namespace
}  // namespace nbtest

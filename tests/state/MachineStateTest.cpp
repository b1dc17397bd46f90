// Whole machines on the firmware saved and loaded: a run continues exactly after a load in
// each configuration, a file that cannot be used changes nothing, the ring rewinds and the
// debugger steps back.
#include "FirmwareMachine.h"
#include "TestFiles.h"

#include "raze.h"
#include "state/StateFile.h"

#include <memory>

namespace {

namespace fs = std::filesystem;
using fwtest::TManualClock;

// What must be equal after an exact continuation: every register, memory byte and screen row.
struct TMachineView {
    std::vector<uint8_t> Processor;
    std::vector<std::vector<uint8_t>> Pages;
    std::vector<std::string> Rows;
    std::string Vf;
    uint64_t Instructions = 0;

    static TMachineView Of(nb::TEmulator& E)
    {
        TMachineView v;
        nb::TNBMachine& m = *E.Machine();
        v.Processor = raze::_z80_save_state();
        for (int page = nb::EmptyPageNo; page <= 255; ++page)
            if (const nb::PNBMemChip chip = m.Memory().Chip(page))
                v.Pages.emplace_back(chip->Memory.begin(), chip->Memory.end());
        v.Rows = m.Screen().TextRows();
        v.Vf = m.Screen().LedText;
        v.Instructions = m.Instructions();
        return v;
    }
};

void ExpectSame(const TMachineView& A, const TMachineView& B, const std::string& Name)
{
    EXPECT_EQ(A.Processor, B.Processor) << Name << ": the registers differ";
    ASSERT_EQ(A.Pages.size(), B.Pages.size()) << Name;
    for (size_t p = 0; p < A.Pages.size(); ++p)
        EXPECT_EQ(A.Pages[p], B.Pages[p]) << Name << ": memory page index " << p << " differs";
    EXPECT_EQ(A.Rows, B.Rows) << Name;
    EXPECT_EQ(A.Vf, B.Vf) << Name;
    EXPECT_EQ(A.Instructions, B.Instructions) << Name;
}

struct TConfiguration {
    const char* Name;
    bool Expansion;
    bool Disk;  // the disk system running a program
};

void PrintTo(const TConfiguration& C, std::ostream* Out)
{
    *Out << C.Name;
}

class MachineStateTest : public fwtest::FirmwareTest, public ::testing::WithParamInterface<TConfiguration> {
protected:
    void SetUp() override
    {
        FirmwareTest::SetUp();
        State = Home / "saved.nbs";
    }

    // An emulator on its own clock, unthrottled, so that host time plays no part.
    std::unique_ptr<nb::TEmulator> NewEmulator(const TConfiguration& C)
    {
        if ((C.Expansion || C.Disk) && !fs::exists(Home / "roms" / "10#8#83.MTV"))
            AddExpansionPages();
        auto e = std::make_unique<nb::TEmulator>(Clock);
        e->Config.Home = Home;
        e->Config.WithExpansion = C.Expansion || C.Disk;
        e->Config.WithCPM = C.Disk;
        e->Loop.Throttled = false;
        EXPECT_TRUE(e->Keyboard.LoadKeyMaps(KEYMAP_DIR).empty());
        return e;
    }
    void PrepareDisk()
    {
        fs::copy_file(fwtest::ImageDir / "cpmboot.rom", Home / "roms" / "31#5#83.CPM");
        fs::create_directories(Home / "Discs" / "work");
        fs::copy_file(fwtest::ImageDir / "System.Dsk", Home / "Discs" / "System.Dsk");
        const fs::path dir = CPM_PROGRAM_DIR;
        ASSERT_EQ(std::system((std::string(PASMO) + " -I '" + dir.string() + "' '" + (dir / "tpa.asm").string() +
                               "' '" + (Home / "Discs" / "work" / "TPA.COM").string() + "'")
                                  .c_str()),
                  0);
    }
    // Boots and, on the disk system, starts the memory-filling program in drive A.
    std::unique_ptr<nb::TEmulator> Booted(const TConfiguration& C)
    {
        auto e = NewEmulator(C);
        e->Start();
        if (C.Disk)
            e->Machine()->Disk()->Drives().SetDir1("work");
        RunFor(*e, 8000000);
        EXPECT_TRUE(e->Import(C.Disk ? "TPA\r" : "10 FOR I=1 TO 3000: A=A+I: NEXT\rRUN\r"));
        return e;
    }
    static void RunFor(nb::TEmulator& E, int64_t Cycles)
    {
        const int64_t end = E.Loop.CyclesRun() + Cycles;
        while (E.Loop.CyclesRun() < end)
            E.Loop.Tick();
    }
    static std::string Refusal(nb::TEmulator& E, const fs::path& File)
    {
        try {
            E.States.LoadFile(File);
        } catch (const nb::TStateError& e) {
            return e.what();
        }
        return "loaded";
    }

    TManualClock Clock;
    fs::path State;
};

INSTANTIATE_TEST_SUITE_P(Configurations, MachineStateTest,
                         ::testing::Values(TConfiguration{"Base", false, false},
                                           TConfiguration{"Expansion", true, false},
                                           TConfiguration{"DiskProgram", false, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// N + M cycles in one run equal N cycles, a save, a load in a new emulator and M cycles.
TEST_P(MachineStateTest, ALoadedStateContinuesExactly)
{
    const TConfiguration c = GetParam();
    if (c.Disk)
        PrepareDisk();
    constexpr int64_t N = 2000000, M = 24000000;
    TMachineView whole;
    {
        auto e = Booted(c);
        RunFor(*e, N + M);
        whole = TMachineView::Of(*e);
    }
    {
        auto e = Booted(c);
        RunFor(*e, N);
        if (c.Disk) {  // saved while the program runs: its end line is yet to come
            std::string screen;
            for (const std::string& row : e->Machine()->Screen().TextRows())
                screen += row + "\n";
            EXPECT_EQ(screen.find("FILLED OK"), std::string::npos) << screen;
        }
        e->States.SaveFile(State);
    }
    auto e = NewEmulator({c.Name, false, false});  // the file brings its configuration
    e->States.LoadFile(State);
    EXPECT_EQ(e->Config.WithExpansion, c.Expansion || c.Disk);
    EXPECT_EQ(e->Config.WithCPM, c.Disk);
    RunFor(*e, M);
    ExpectSame(whole, TMachineView::Of(*e), c.Name);
    if (c.Disk) {
        std::string screen;
        for (const std::string& row : e->Machine()->Screen().TextRows())
            screen += row + "\n";
        EXPECT_NE(screen.find("FILLED OK"), std::string::npos) << screen;
        EXPECT_EQ(e->Machine()->Disk()->Drives().Dir1(), "work");
    }
}

// A file that is damaged, cut short, of a newer format or made with other ROMs is refused
// with the reason, and the running machine goes on as it was.
TEST_P(MachineStateTest, AnUnusableFileChangesNothing)
{
    const TConfiguration c = GetParam();
    if (c.Disk)
        PrepareDisk();
    auto e = Booted(c);
    e->States.SaveFile(State);
    const std::vector<uint8_t> good = fwtest::ReadBytes(State);
    RunFor(*e, 1000000);

    auto flipped = good;
    flipped[good.size() - 200] ^= 0x40;
    std::string newer(good.begin(), good.end());
    newer.replace(newer.find("format 1"), 8, "format 2");
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    const std::vector<Case> cases = {
        {"corrupted", flipped, "damaged"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "cut short"},
        {"future version", {newer.begin(), newer.end()}, "newer version"},
    };
    const std::vector<uint8_t> before = e->States.Capture();
    for (const Case& k : cases) {
        nbtest::WriteFile(Home / "bad.nbs", k.Bytes);
        const std::string why = Refusal(*e, Home / "bad.nbs");
        EXPECT_NE(why.find(k.Reason), std::string::npos) << k.Name << ": " << why;
        EXPECT_EQ(e->States.Capture(), before) << k.Name;
    }
    // The same file is refused once a ROM image differs from the one it was saved with.
    std::vector<uint8_t> rom = fwtest::ReadBytes(Home / "roms" / "Aben191.rom");
    rom[0x1000] ^= 0xFF;
    nbtest::WriteFile(Home / "roms" / "Aben191.rom", rom);
    const std::string why = Refusal(*e, State);
    EXPECT_NE(why.find("other ROM images"), std::string::npos) << why;
    EXPECT_EQ(e->States.Capture(), before);
}

using RewindTest = MachineStateTest;

// The ring holds a state a second; the rewind returns to the newest one before now, and the
// typed line is gone from the screen.
TEST_F(RewindTest, RewindReturnsToTheLastSecondsState)
{
    auto e = NewEmulator({"Base", false, false});
    e->Start();
    for (int second = 0; second < 3; ++second) {
        const int64_t end = e->Loop.CyclesRun() + nb::TMachineStates::RingPeriod;
        while (e->Loop.CyclesRun() < end) {
            e->Loop.Tick();
            e->States.AfterTick();
        }
    }
    EXPECT_EQ(e->States.Ring().Count(), 3u);
    const TMachineView last = TMachineView::Of(*e);  // the ring's newest state is from just before
    ASSERT_TRUE(e->Import("PRINT 12345\r"));
    RunFor(*e, 1000000);
    std::string screen;
    for (const std::string& row : e->Machine()->Screen().TextRows())
        screen += row;
    ASSERT_NE(screen.find("12345"), std::string::npos);

    ASSERT_TRUE(e->States.Rewind());
    const TMachineView back = TMachineView::Of(*e);
    EXPECT_LT(back.Instructions, last.Instructions);
    screen.clear();
    for (const std::string& row : back.Rows)
        screen += row;
    EXPECT_EQ(screen.find("12345"), std::string::npos);
    // Each rewind goes one state further back, until the ring has none older.
    ASSERT_TRUE(e->States.Rewind());
    EXPECT_LT(TMachineView::Of(*e).Instructions, back.Instructions);
    ASSERT_TRUE(e->States.Rewind());
    EXPECT_FALSE(e->States.Rewind());
    EXPECT_LT(e->States.Ring().MemoryBytes(), 200000u);
}

// A machine started again, here in another configuration, does not rewind into the old one's states.
TEST_F(RewindTest, ARestartDropsTheRing)
{
    auto e = NewEmulator({"Expansion", true, false});
    e->Config.WithExpansion = false;
    e->Start();
    for (int n = 0; n < 2; ++n) {
        RunFor(*e, nb::TMachineStates::RingPeriod);
        e->States.AfterTick();
    }
    ASSERT_EQ(e->States.Ring().Count(), 2u);
    e->Config.WithExpansion = true;
    e->Start();
    EXPECT_EQ(e->States.Ring().Count(), 0u);
    RunFor(*e, 3 * nb::TMachineStates::RingPeriod);
    EXPECT_FALSE(e->States.Rewind());
    EXPECT_TRUE(e->Config.WithExpansion);
}

// At a breakpoint, Back undoes the steps made since one by one, then goes before the
// breakpoint's own instruction by replaying from the ring; stepping forward again gives the
// same machine as before.
TEST_F(RewindTest, BackUndoesStepsThenReplaysToBeforeTheBreakpoint)
{
    auto e = NewEmulator({"Base", false, false});
    e->Start();
    for (int i = 0; i < 2; ++i) {
        const int64_t end = e->Loop.CyclesRun() + nb::TMachineStates::RingPeriod;
        while (e->Loop.CyclesRun() < end) {
            e->Loop.Tick();
            e->States.AfterTick();
        }
    }
    // Stop at the instruction the CPU is about to run, some time on.
    RunFor(*e, 500000);
    const uint16_t target = static_cast<uint16_t>(raze::_z80_get_reg(raze::Z80_REG_PC));
    e->Debugger.SetVisible(true);
    e->Debugger.SetBreakpoints({nb::Hex4(target)});
    for (int i = 0; i < 100000 && !e->Loop.Values().Debugging; ++i) {
        e->Loop.Tick();
        e->States.AfterTick();
    }
    ASSERT_TRUE(e->Loop.Values().Debugging);
    ASSERT_EQ(e->Debugger.LastBreak(), target);
    const TMachineView atBreak = TMachineView::Of(*e);

    std::vector<TMachineView> steps{atBreak};
    for (int i = 0; i < 3; ++i) {
        e->Debugger.Step(e->Machine()->Memory());
        e->Loop.Tick();
        steps.push_back(TMachineView::Of(*e));
    }
    for (int i = 3; i > 0; --i) {
        ASSERT_TRUE(e->States.StepBack());
        ExpectSame(steps[static_cast<size_t>(i - 1)], TMachineView::Of(*e), "back " + std::to_string(i));
    }
    // Before the breakpoint's instruction: the PC on it, one instruction fewer run.
    ASSERT_TRUE(e->States.StepBack());
    EXPECT_TRUE(e->Loop.Values().Debugging);
    EXPECT_EQ(raze::_z80_get_reg(raze::Z80_REG_PC), target);
    EXPECT_EQ(e->Machine()->Instructions(), atBreak.Instructions - 1);
    // The breakpoints are armed again, and one step runs the instruction as the break did.
    e->Debugger.Step(e->Machine()->Memory());
    e->Loop.Tick();
    ExpectSame(atBreak, TMachineView::Of(*e), "stepped again");
}

using DiskStateTest = MachineStateTest;

// The state holds the disk in drive A as CP/M left it; loaded, that image goes back into the
// drive, and its take-out writes back as any take-out: what CP/M made arrives, and a host file
// changed since the state was saved is neither overwritten nor removed.
TEST_F(DiskStateTest, TheDriveImageComesBackAndItsTakeOutKeepsNewerFiles)
{
    PrepareDisk();
    const fs::path work = Home / "Discs" / "work";
    nbtest::WriteText(work / "HELLO.TXT", "as packed\r\n");
    const TConfiguration disk{"Disk", false, true};
    {
        auto e = NewEmulator(disk);
        e->Start();
        e->Machine()->Disk()->Drives().SetDir1("work");
        RunFor(*e, 8000000);
        ASSERT_TRUE(e->Import("ERA HELLO.TXT\rSAVE 1 ONE.COM\r"));
        RunFor(*e, 4000000);
        e->States.SaveFile(State);
    }
    // The take-out at the end wrote CP/M's changes back; the user then changes the folder.
    ASSERT_TRUE(fs::exists(work / "ONE.COM"));
    ASSERT_FALSE(fs::exists(work / "HELLO.TXT"));
    fs::remove(work / "ONE.COM");
    nbtest::WriteText(work / "HELLO.TXT", "written on the host later\r\n");

    auto e = NewEmulator(disk);
    e->States.LoadFile(State);
    nb::TDiskDrives& drives = e->Machine()->Disk()->Drives();
    EXPECT_EQ(drives.Dir1(), "work");
    EXPECT_TRUE(fs::exists(drives.InUseImage("work")));  // kept as any disk in a drive is
    drives.SetDir1("");
    EXPECT_EQ(fwtest::ReadBytes(work / "ONE.COM").size(), 256u);
    EXPECT_EQ(nbtest::ReadText(work / "HELLO.TXT"), "written on the host later\r\n");
    EXPECT_FALSE(fs::exists(drives.InUseImage("work")));
}

using HeadlessStateTest = MachineStateTest;

// The headless run saves the machine after --type's second run and starts from a state instead
// of booting; a state loaded and saved again at once is the same state; a file it cannot use
// ends the run with status 1 and the reason.
TEST_F(HeadlessStateTest, SavesAfterTypingAndStartsFromAState)
{
    ASSERT_TRUE(Run({"--cycles", "4000000", "--type", "PRINT \"KEPT IN THE STATE\"\\r", "--save-state",
                     State.string()}));
    const auto bytes = fwtest::ReadBytes(State);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 40), "NewBrain machine state\nformat 1\nmachine ");

    ASSERT_TRUE(Run({"--load-state", State.string(), "--cycles", "0", "--print-screen", "--save-state",
                     (Home / "again.nbs").string()}));
    EXPECT_NE(Output.find("\"KEPT IN THE STATE\""), std::string::npos) << Output;
    EXPECT_EQ(nb::DecodeStateFile(fwtest::ReadBytes(Home / "again.nbs")).State, nb::DecodeStateFile(bytes).State);

    nbtest::WriteFile(Home / "short.nbs", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300));
    std::ostringstream out, err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--load-state", (Home / "short.nbs").string()}, Home, out, err), 1);
    EXPECT_NE(err.str().find("emulator: --load-state: short.nbs: The state file is cut short"), std::string::npos)
        << err.str();
}

using CassetteStateTest = MachineStateTest;

// A state saved while LOAD reads its cassette file holds how far the read was; loaded, the
// read goes on from there to the end of the file.
TEST_F(CassetteStateTest, ALoadInProgressGoesOnAfterTheStateIsLoaded)
{
    const TConfiguration base{"Base", false, false};
    std::vector<uint8_t> rom;
    {
        auto e = NewEmulator(base);
        e->Start();
        RunFor(*e, 8000000);
        for (uint16_t a = 0xE000; a < 0xF000; ++a)
            rom.push_back(e->Machine()->Memory().Peek(a));
        ASSERT_TRUE(e->Import("SAVE BIG E000 1000\r"));
        RunFor(*e, 2000000);
        e->Machine()->Cop().SetFilename("BIG");
        // The Enter key as the window hands it on, so that the ticks can stop inside the read.
        ASSERT_TRUE(e->Import("LOAD BIG 3000"));
        std::bitset<256> enter;
        enter.set(13);
        e->Keyboard.PCKeyDown(enter);
        for (int i = 0; i < 100000 && !e->Machine()->Cop().Loading; ++i)
            e->Loop.Tick();
        for (int i = 0; i < 3; ++i)
            e->Loop.Tick();
        ASSERT_TRUE(e->Machine()->Cop().Loading);
        ASSERT_GT(e->Machine()->Cop().comcnt, 0);
        e->States.SaveFile(State);
    }
    auto e = NewEmulator(base);
    e->States.LoadFile(State);
    EXPECT_TRUE(e->Machine()->Cop().Loading);
    RunFor(*e, 4000000);
    std::string screen;
    for (const std::string& row : e->Machine()->Screen().TextRows())
        screen += row + "\n";
    EXPECT_NE(screen.find("Loaded BIG 3000 1000"), std::string::npos) << screen;
    std::vector<uint8_t> loaded;
    for (uint16_t a = 0x3000; a < 0x4000; ++a)
        loaded.push_back(e->Machine()->Memory().Peek(a));
    EXPECT_EQ(loaded, rom);
}

}  // namespace

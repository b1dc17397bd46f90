/*
 * Ties the emulated memory, ports, COP and optional disk controller to the Z80 core. The core
 * calls back through static hooks, which recover the machine from the context pointer and pass the
 * access to memory, I/O or the debugger. Start must run before any slice, and BeforeSlice ahead of
 * each one, since it decides whether instruction fetches are hooked. The boot flag, stepping flags
 * and tick switch are shared with the loop through FLoop.
 */
#include "machine/NBMachine.h"

#include "foundation/LoopValues.h"
#include "raze.h"
#include "state/StateStream.h"

namespace nb {

// Members are built in declaration order, so FScreen is handed FMemory, and FIO is handed FCop,
// before those exist; the receiving constructors may keep the reference but not use it.
TNBMachine::TNBMachine(const TMachineConfig& Config, TLoopValues& Loop, THostChannels& Comms, THostClock& Clock,
                       TStatusSink& Status, TCharSet& CharSet, TFrameBuffer& Surface, TDebugger& Debugger)
    : FConfig(Config),
      FLoop(Loop),
      FDebugger(Debugger),
      FTape(Config.Home, Status),
      FScreen(FMemory, CharSet, Surface, Loop, Clock, Config.Home, Status),
      FMemory(Config, true),
      FIO(FMemory, FScreen, FCop, Comms, Loop, Config, Clock),
      FCop(FMemory, FIO, FTape, Config.Home, Status),
      FDisk(Config.WithCPM ? std::make_unique<TDiskController>(FMemory, Config, Status) : nullptr)
{
    FIO.SetDiskController(FDisk.get());
}

TNBMachine::~TNBMachine()
{
    // An empty map, opened and closed with nothing added, leaves the core no pointer into pages
    // about to be freed.
    raze::_z80_init_memmap();
    raze::_z80_end_memmap();
    raze::_z80_set_context(nullptr);
}

void TNBMachine::Start()
{
    raze::_z80_set_context(this);
    // The map is opened before the memory is filled because placing pages already enters fetch
    // ranges in it.
    raze::_z80_init_memmap();
    FMemory.Fpath = FConfig.RomFolder();
    if (!FMemory.LoadMem())
        FMemory.Init();
    raze::_z80_add_read(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, ReadHook);
    raze::_z80_add_write(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, WriteHook);
    raze::_z80_set_in(InHook);
    raze::_z80_set_out(OutHook);
    FFetchHooked = false;  // BeforeSlice sets it when breakpoints or stepping need it
    raze::_z80_end_memmap();
    raze::_z80_reset();
    raze::_z80_set_steps(0);
    FScreen.LoadCharSet("CharSet2.chr");
    // Taken before any instruction runs: the disk controller's window accepts writes into a ROM
    // page, which would change a later hash.
    FRomSetHash = FMemory.RomSetHash();
}

void TNBMachine::SaveState(TStateWriter& W)
{
    W.Part("Z80 ");
    W.Bytes(raze::_z80_save_state());
    W.I64(static_cast<int64_t>(raze::_z80_steps()));
    FMemory.SaveState(W);
    FIO.SaveState(W);
    FTape.SaveState(W);
    FCop.SaveState(W);
    FScreen.SaveState(W);
    W.Bool(FDisk != nullptr);
    if (FDisk)
        FDisk->SaveState(W);
}

// Reads in exactly SaveState's order. An exception partway leaves the parts already read in place.
void TNBMachine::LoadState(TStateReader& R)
{
    R.Part("Z80 ");
    if (!raze::_z80_load_state(R.Bytes()))
        throw TStateError("the processor's state in the file cannot be used");
    raze::_z80_set_steps(static_cast<uint64_t>(R.I64()));
    // A pending stop count belongs to the run being replaced.
    StopAfter(0);
    FMemory.LoadState(R);
    FIO.LoadState(R);
    FTape.LoadState(R);
    FCop.LoadState(R);
    FScreen.LoadState(R);
    if (R.Bool() != (FDisk != nullptr))
        throw TStateError("the state is of a machine with another disk configuration");
    if (FDisk)
        FDisk->LoadState(R);
}

uint8_t TNBMachine::ReadHook(void* Context, uint16_t Address)
{
    return static_cast<TNBMachine*>(Context)->FMemory.GetRom(Address);
}

void TNBMachine::WriteHook(void* Context, uint16_t Address, uint8_t Value)
{
    auto& m = *static_cast<TNBMachine*>(Context);
    // The byte is stored first, because the COP is told only the address.
    m.FMemory.SetRom(Address, Value);
    if (TCop420::IsTrapAddress(Address) && m.FLoop.bootok)
        m.FCop.Written(Address);
}

void TNBMachine::BeforeSlice()
{
    // The fetch hook costs a call per instruction: only breakpoints and
    // stepping need it.
    const bool watch = FLoop.Debugging || FDebugger.Armed();
    if (watch != FFetchHooked) {
        raze::_z80_set_fetch_callback(watch ? FetchHook : nullptr);
        FFetchHooked = watch;
    }
    if (FLoop.bootok)
        FCop.Poll();
}

uint64_t TNBMachine::Instructions() const
{
    return raze::_z80_steps();
}

void TNBMachine::StopAfter(uint64_t Count)
{
    FStopAfter = Count;
    raze::_z80_stop_at_step(Count);
}

// The match is exact: with StopAfter(500), a slice ending at step 320 gives false and keeps the
// stop armed; one ending at 500 gives true and disarms it.
bool TNBMachine::ReachedStop()
{
    if (FStopAfter == 0 || raze::_z80_steps() != FStopAfter)
        return false;
    StopAfter(0);
    return true;
}

uint8_t TNBMachine::InHook(void* Context, uint16_t Port)
{
    // Only the low byte selects the port, so 0x1217 reaches port 0x17.
    return static_cast<TNBMachine*>(Context)->FIO.NBIn(static_cast<uint8_t>(Port));
}

void TNBMachine::OutHook(void* Context, uint16_t Port, uint8_t Value)
{
    static_cast<TNBMachine*>(Context)->FIO.NBout(static_cast<uint8_t>(Port), Value);
}

void TNBMachine::FetchHook(void* Context, uint16_t Pc)
{
    auto& m = *static_cast<TNBMachine*>(Context);
    TLoopValues& loop = m.FLoop;
    // No tick may start inside a running slice (a breakpoint's window may run
    // the event loop).
    const bool tickEnabled = loop.TickEnabled;
    loop.TickEnabled = false;

    m.FDebugger.CheckBreak(Pc);

    // StepStopped keeps the stop from being requested again at later fetches until it is cleared.
    if (loop.Debugging && !loop.StepStopped) {
        raze::_z80_stop_emulating();
        loop.StepStopped = true;
    }
    loop.TickEnabled = tickEnabled;
}

}  // namespace nb

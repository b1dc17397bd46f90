#include "machine/NBMachine.h"

#include "foundation/LoopValues.h"
#include "raze.h"

namespace nb {

TNBMachine::TNBMachine(const TMachineConfig& Config, TLoopValues& Loop, TdmCommd& Comms, THostClock& Clock,
                       TStatusSink& Status, TCharSet& CharSet, TFrameBuffer& Surface, TNewDebug& Debugger)
    : FConfig(Config),
      FLoop(Loop),
      FDebugger(Debugger),
      FTape(Config.Home, Status),
      FScreen(FMemory, CharSet, Surface, Loop, Clock, Config.Home, Status),
      FMemory(Config, true),
      FIO(FMemory, FScreen, FCop, Comms, Loop, Config, Clock),
      FCop(FMemory, FIO, FTape, Config.Home, Status),
      FDisk(Config.WithCPM ? std::make_unique<TNBDISCCtrl>(FMemory, Config, Status) : nullptr)
{
    FIO.SetDiskController(FDisk.get());
}

TNBMachine::~TNBMachine()
{
    raze::_z80_init_memmap();
    raze::_z80_end_memmap();
    raze::_z80_set_context(nullptr);
}

void TNBMachine::Start()
{
    raze::_z80_set_context(this);
    raze::_z80_init_memmap();
    FMemory.Fpath = FConfig.RomFolder();
    // The cassette trap runs on every data read (ReadHook).
    FMemory.SetTrapEveryRead(true);
    if (!FMemory.LoadMem())
        FMemory.Init();
    raze::_z80_add_read(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, ReadHook);
    raze::_z80_add_write(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, WriteHook);
    raze::_z80_set_in(InHook);
    raze::_z80_set_out(OutHook);
    raze::_z80_set_fetch_callback(FetchHook);
    raze::_z80_end_memmap();
    raze::_z80_reset();
    FScreen.LoadCharSet("CharSet2.chr");
}

uint8_t TNBMachine::ReadHook(void* Context, uint16_t Address)
{
    auto& m = *static_cast<TNBMachine*>(Context);
    uint8_t value = m.FMemory.GetRom(Address);
    if (m.FLoop.bootok && m.FCop.CheckReady(Address))
        value = m.FMemory.GetRom(Address);
    return value;
}

void TNBMachine::WriteHook(void* Context, uint16_t Address, uint8_t Value)
{
    auto& m = *static_cast<TNBMachine*>(Context);
    m.FMemory.SetRom(Address, Value);
    if (Address == TCop420::COPBF)
        m.FCop.rom3d = Value;
}

uint8_t TNBMachine::InHook(void* Context, uint16_t Port)
{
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

    // The interrupt line is level-driven: held while interrupts are enabled
    // and the OS has not acknowledged, lowered otherwise.
    const bool lineUp = raze::_z80_get_reg(raze::Z80_REG_IRQL) != 0;
    if (raze::_z80_get_reg(raze::Z80_REG_IFF1) == 0 || loop.IntAcknowledged) {
        if (lineUp)
            raze::_z80_lower_IRQ();
    } else if (!lineUp) {
        raze::_z80_raise_IRQ(0xFF);
    }

    if (loop.Debugging && !loop.StepStopped) {
        raze::_z80_stop_emulating();
        loop.StepStopped = true;
    }
    loop.TickEnabled = tickEnabled;
}

}  // namespace nb

/*
 * Builds, replaces and reads the one emulated machine, while the loop, keyboard and host channels
 * live on around it. Start drops the old machine, makes a new one from Config and hands the loop a
 * pointer to it; Reset suspends the loop and goes through Start. Typing and the memory dump then
 * work on whatever machine Start left.
 */
#include "machine/Emulator.h"

#include "foundation/HostFiles.h"
#include "foundation/StopSignals.h"

#include <vector>

namespace nb {

TEmulator::TEmulator(THostClock& Clock)
    : Loop(Clock, Keyboard), Comms(Options, Loop.Values(), Status, Clock), FClock(Clock)
{
}

void TEmulator::Start()
{
    Loop.Values().bootok = false;
    // The loop must let go of the machine before it is destroyed on the next line.
    Loop.Attach(nullptr);
    FMachine.reset();
    Comms.Home = Config.Home;
    Comms.NewMachine();
    FMachine = std::make_unique<TNBMachine>(Config, Loop.Values(), Comms, FClock, Status, CharSet, Surface, Debugger);
    FMachine->Screen().WhiteColor = WhiteColor;
    FMachine->Screen().BlackColor = BlackColor;
    FMachine->Screen().PaintOnVideoWrites = PaintOnVideoWrites;
    try {
        FMachine->Start();
    } catch (...) {
        // After a failed start the loop stays detached and Machine() returns null.
        FMachine.reset();
        throw;
    }
    Loop.Attach(FMachine.get());
    States.Forget();
    Loop.ResumeEmul();
}

void TEmulator::Reset()
{
    Loop.SuspendEmul();
    Loop.Values().bootok = false;
    Start();
}

bool TEmulator::Import(const std::string& Text)
{
    // The timer is off while typing, so the typed text runs at full speed.
    return Keyboard.Import(Text, [this] {
        Loop.TickWhileStopped();
        Comms.Service();
        return !StopRequested();
    });
}

std::string TEmulator::SaveMemoryMap() const
{
    TNBMemory memory(Config, false);
    return memory.SaveMem();
}

bool TEmulator::SaveMemoryToDisk()
{
    if (!FMachine)
        return false;
    constexpr uint16_t First = 642;
    constexpr int Count = 11000;
    std::vector<uint8_t> bytes(Count);
    for (int i = 0; i < Count; ++i)
        bytes[static_cast<size_t>(i)] = FMachine->Memory().Peek(static_cast<uint16_t>(First + i));
    WriteFileAtomically(Config.Home / "nbscreen.bin", bytes);
    return true;
}

}  // namespace nb

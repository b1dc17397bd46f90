// TNBMachine: one emulated NewBrain, built by each start of emulation and
// freed by the next. It owns the machine objects (tape, memory, I/O support,
// COP, screen, and the disk controller in the disk configuration) and binds
// them to the Z80 core through the five CPU hooks; the core's single
// processor is bound to at most one machine at a time.
//
// The read and write hooks run for every data access, the fetch hook before
// every instruction while the debugger has breakpoints or steps: they allocate
// nothing. The interrupt line follows events: the loop raises it at a slice
// start, the port side lowers it when the OS acknowledges.
#pragma once

#include "cop/Cop420.h"
#include "cop/TapeInfo.h"
#include "debug/Debugger.h"
#include "disk/DiskController.h"
#include "display/NBScreen.h"
#include "io/NBInOutSupport.h"
#include "memory/NBMemory.h"

#include <cstdint>
#include <memory>

namespace nb {

struct TLoopValues;
class THostChannels;
class THostClock;
class TStatusSink;
class TStateReader;
class TStateWriter;

class TNBMachine {
public:
    // CharSet and Surface are the program-wide character set and frame buffer;
    // Debugger checks the breakpoints before every instruction.
    TNBMachine(const TMachineConfig& Config, TLoopValues& Loop, THostChannels& Comms, THostClock& Clock,
               TStatusSink& Status, TCharSet& CharSet, TFrameBuffer& Surface, TDebugger& Debugger);
    // Unbinds the Z80 core, which then sees no memory and no ports.
    ~TNBMachine();
    TNBMachine(const TNBMachine&) = delete;
    TNBMachine& operator=(const TNBMachine&) = delete;

    // Fills the memory (memory map file, else the built-in configuration),
    // binds the hooks, resets the CPU and loads "CharSet2.chr". Throws TMemoryLoadError when a ROM
    // image or the memory map file cannot be used.
    void Start();

    TNBMemory& Memory() { return FMemory; }
    TNBInOutSupport& IO() { return FIO; }
    TCop420& Cop() { return FCop; }
    TTapeInfo& Tape() { return FTape; }
    TNBScreen& Screen() { return FScreen; }
    // Before each slice: hooks the fetch callback in or out as the debugger
    // needs it, and lets the COP's trap look at its command.
    void BeforeSlice();
    // The disk controller; null unless the configuration has it.
    TDiskController* Disk() { return FDisk.get(); }

    // The ROM set as Start found it (TNBMemory::RomSetHash).
    uint64_t RomSetHash() const { return FRomSetHash; }
    // The instructions run and interrupts taken since Start (the processor's
    // step count): where in its run the machine is, for the step back's replay.
    uint64_t Instructions() const;
    // Enters stepping mode once instruction Count has run, as a breakpoint
    // there would; 0 for never.
    void StopAfter(uint64_t Count);
    // After a slice: true, once, when it ended at the StopAfter count.
    bool ReachedStop();

    // The state file's part of the machine: the processor, then each device
    // in its own part (see their SaveState). A state is loaded into a freshly
    // started machine of the same configuration, or into this one in place.
    void SaveState(TStateWriter& W);
    void LoadState(TStateReader& R);

private:
    static uint8_t ReadHook(void* Context, uint16_t Address);
    static void WriteHook(void* Context, uint16_t Address, uint8_t Value);
    static uint8_t InHook(void* Context, uint16_t Port);
    static void OutHook(void* Context, uint16_t Port, uint8_t Value);
    static void FetchHook(void* Context, uint16_t Pc);

    const TMachineConfig& FConfig;
    TLoopValues& FLoop;
    TDebugger& FDebugger;
    bool FFetchHooked = false;
    // The COP comes last: it is freed first and closes its cassette file while
    // the tape, memory and I/O support still exist.
    TTapeInfo FTape;
    TNBScreen FScreen;
    TNBMemory FMemory;
    TNBInOutSupport FIO;
    TCop420 FCop;
    // Replaced with the COP: freed first, so both disks go back into their
    // folders before anything else of the machine goes.
    std::unique_ptr<TDiskController> FDisk;
    uint64_t FRomSetHash = 0;
    uint64_t FStopAfter = 0;
};

}  // namespace nb

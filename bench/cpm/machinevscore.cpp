// The whole machine against its bare Z80 core on the same compute-heavy CP/M program: the first
// CYCLES T-states of ZEXDOC (8 billion by default, about half an hour of the real machine).
//
// The core alone runs ZEXDOC from 0100h in a flat 64 KB RAM with a two-instruction BDOS, as
// z80bench does; the machine boots the open disk system headless and unthrottled, ZEXDOC is
// typed at its prompt and runs from drive A with the screen, the interrupts and the COP as in
// a headless run (which paints no frames unless it saves a picture); the core reads and writes
// its RAM in place, at its best. Both are timed in process CPU seconds over the same number of
// ZEXDOC's cycles; the last line gives both speeds in MHz of the emulated clock and
// ratio=MACHINE/CORE.
//
// usage: machinevscore [CYCLES]
#include "CpmBench.h"

#include "raze.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// ZEXDOC on the core alone. Its console output is dropped: only the core's speed counts.
struct TBareCpm {
    uint8_t Ram[0x10000] = {};
};

// OUT (0): the program has ended; OUT (5): a BDOS call, which needs nothing here.
void OutPort(void*, uint16_t Port, uint8_t)
{
    if ((Port & 0xFF) == 0)
        raze::_z80_stop_emulating();
}

// MHz of the emulated clock over Cycles of ZEXDOC on the bare core; 0 when it cannot run.
double BareCoreMhz(const std::vector<uint8_t>& Program, int64_t Cycles)
{
    static TBareCpm m;
    std::memcpy(m.Ram + 0x100, Program.data(), Program.size());
    const uint8_t page0[] = {0xD3, 0x00, 0x00, 0x00, 0x00, 0xC3, 0x00, 0xFE};  // OUT (0),A; ...; JP FE00h
    const uint8_t bdos[] = {0xD3, 0x05, 0xC9};                                 // OUT (5),A; RET
    std::memcpy(m.Ram, page0, sizeof page0);
    std::memcpy(m.Ram + 0xFE00, bdos, sizeof bdos);
    raze::_z80_set_context(&m);
    raze::_z80_init_memmap();
    raze::_z80_map_fetch(0x0000, 0xFFFF, m.Ram);
    // The bare core at its best: all of RAM read and written in place.
    raze::_z80_map_read(0x0000, 0xFFFF, m.Ram);
    raze::_z80_map_write(0x0000, 0xFFFF, m.Ram);
    raze::_z80_set_out(OutPort);
    raze::_z80_end_memmap();
    raze::_z80_reset();
    raze::_z80_set_reg(raze::Z80_REG_PC, 0x0100);
    raze::_z80_set_reg(raze::Z80_REG_SP, 0xFE00);
    const double start = CpuSeconds();
    int64_t run = 0;
    while (run < Cycles) {
        const int done = raze::_z80_emulate(1000000);
        run += done;
        if (done < 1000000 && raze::_z80_get_reg(raze::Z80_REG_PC) < 0x100)
            return 0;  // ZEXDOC ended before the count
    }
    const double seconds = CpuSeconds() - start;
    raze::_z80_set_context(nullptr);
    return static_cast<double>(run) / seconds / 1e6;
}

// MHz of the emulated clock over Cycles of ZEXDOC inside the machine; 0 when it does not start.
double MachineMhz(int64_t Cycles)
{
    cpmbench::TCpmBench bench("zex", ZEXDOC, "ZEXDOC.COM", false);
    nb::TEmulator& emulator = bench.Emulator;
    // As the headless runner without a picture to save: frames are not painted.
    emulator.Machine()->Screen().PaintOnVideoWrites = false;
    if (!bench.Boot() || !emulator.Import("ZEXDOC\r"))
        return 0;
    // Timed from its banner on (the CCP loading it takes a moment of emulated time).
    const int64_t limit = emulator.Loop.CyclesRun() + 40000000;
    while (emulator.Loop.CyclesRun() < limit && !cpmbench::ScreenShows(emulator, "instruction exerciser"))
        emulator.Loop.Tick();
    if (!cpmbench::ScreenShows(emulator, "instruction exerciser"))
        return 0;
    const int64_t first = emulator.Loop.CyclesRun();
    const double start = CpuSeconds();
    while (emulator.Loop.CyclesRun() - first < Cycles)
        emulator.Loop.Tick();
    const double seconds = CpuSeconds() - start;
    return static_cast<double>(emulator.Loop.CyclesRun() - first) / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    int64_t cycles = 8'000'000'000;
    if (argc > 2 || (argc == 2 && (cycles = std::atoll(argv[1])) <= 0)) {
        std::printf("usage: machinevscore [CYCLES]\n");
        return 2;
    }
    std::ifstream file(ZEXDOC, std::ios::binary);
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (program.empty() || program.size() > 0xFE00 - 0x100) {
        std::printf("machinevscore: cannot load %s\n", ZEXDOC);
        return 1;
    }
    const double core = BareCoreMhz(program, cycles);
    std::printf("core:    ZEXDOC's first %lld cycles on the bare Z80 core: %.0f MHz\n",
                static_cast<long long>(cycles), core);
    std::fflush(stdout);
    const double machine = MachineMhz(cycles);
    std::printf("machine: the same in the disk system, headless and unthrottled: %.0f MHz\n", machine);
    if (core <= 0 || machine <= 0) {
        std::printf("machinevscore: ZEXDOC did not run on %s\n", core <= 0 ? "the core" : "the machine");
        return 1;
    }
    std::printf("core_mhz=%.0f machine_mhz=%.0f ratio=%.2f\n", core, machine, machine / core);
    return 0;
}

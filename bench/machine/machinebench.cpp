// How fast the whole machine runs: the Z80 core with the NewBrain's memory
// hooks, ports, interrupt schedule and fetch hook, unthrottled, on a program
// that keeps the CPU busy with interrupts enabled and acknowledged as the OS
// does. Prints the speed as a multiple of the real 4 MHz machine, with the
// debugger hidden and with it shown holding 16 breakpoints.
//
// usage: machinebench [emulated seconds, default 60]
#include "machine/Emulator.h"
#include "foundation/HostClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& Path, const std::vector<char>& Bytes)
{
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const fs::path home = fs::temp_directory_path() / "nb-machinebench";
    fs::create_directories(home / "roms");
    for (const char* name : {"Aben191.rom", "cd.rom", "ZRT20AB.rom"})
        WriteFile(home / "roms" / name, std::vector<char>(8192, 0));
    std::ifstream program(BENCH_ROM, std::ios::binary);
    WriteFile(home / "roms" / "ef1x.rom", {std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()});

    const auto cycles = static_cast<int64_t>(seconds * 4000000.0);
    // The debugger as the window mostly has it (hidden, breakpoints kept), then
    // shown with 16 breakpoints the program never reaches: the per-instruction
    // check then tests every PC.
    std::vector<std::string> breakpoints;
    for (int i = 0; i < 16; ++i)
        breakpoints.push_back(nb::Hex4(0xC000 + 2 * i));
    for (bool visible : {false, true}) {
        nb::TSystemClock clock;
        nb::TEmulator emulator(clock);
        emulator.Config.Home = home;
        emulator.Loop.Throttled = false;
        emulator.Debugger.SetBreakpoints(breakpoints);
        emulator.Debugger.SetVisible(visible);
        emulator.Start();

        const auto start = std::chrono::steady_clock::now();
        while (emulator.Loop.CyclesRun() < cycles)
            emulator.Loop.Tick();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (emulator.Loop.Values().Debugging) {
            std::fprintf(stderr, "machinebench: a breakpoint was reached; the figures would be wrong\n");
            return 1;
        }

        nb::TNBMemory& memory = emulator.Machine()->Memory();
        const int clockInts = memory.Peek(0x4000) | memory.Peek(0x4001) << 8;
        const int copInts = memory.Peek(0x4002) | memory.Peek(0x4003) << 8;
        int64_t rounds = 0;
        for (int i = 3; i >= 0; --i)
            rounds = rounds << 8 | memory.Peek(static_cast<uint16_t>(0x4004 + i));
        // T-states of one round of the program's main loop, counted by hand from
        // busy.asm; with the interrupt handlers they account for the cycles run.
        constexpr int64_t RoundCycles = 33661;
        const double emulated = static_cast<double>(emulator.Loop.CyclesRun()) / 4000000.0;
        const char* debugger = visible ? "debugger shown, 16 breakpoints" : "debugger hidden";
        std::printf("machine (%s): %.1f emulated s in %.3f s wall, %d clock and %d COP interrupts handled\n",
                    debugger, emulated, wall, clockInts, copInts);
        std::printf("machine (%s): %lld main loop rounds = %.1f%% of the cycles (the rest in interrupt handlers)\n",
                    debugger, static_cast<long long>(rounds),
                    100.0 * static_cast<double>(rounds * RoundCycles) / static_cast<double>(emulator.Loop.CyclesRun()));
        std::printf("machine (%s): speed %.1f x the real 4 MHz NewBrain (%.0f MHz equivalent)\n", debugger,
                    emulated / wall, emulated / wall * 4.0);
    }
    fs::remove_all(home);
    return 0;
}

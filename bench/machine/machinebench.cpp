// How fast the whole machine runs: the Z80 core with the NewBrain's memory
// hooks, ports, interrupt schedule and fetch hook, unthrottled, on a program
// that keeps the CPU busy with interrupts enabled and acknowledged as the OS
// does. Prints the speed as a multiple of the real 4 MHz machine.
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

    nb::TSystemClock clock;
    nb::TEmulator emulator(clock);
    emulator.Config.Home = home;
    emulator.Loop.Throttled = false;
    emulator.Start();

    const auto cycles = static_cast<int64_t>(seconds * 4000000.0);
    const auto start = std::chrono::steady_clock::now();
    while (emulator.Loop.CyclesRun() < cycles)
        emulator.Loop.Tick();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    nb::TNBMemory& memory = emulator.Machine()->Memory();
    const int clockInts = memory.GetRom(0x4000) | memory.GetRom(0x4001) << 8;
    const int copInts = memory.GetRom(0x4002) | memory.GetRom(0x4003) << 8;
    int64_t rounds = 0;
    for (int i = 3; i >= 0; --i)
        rounds = rounds << 8 | memory.GetRom(static_cast<uint16_t>(0x4004 + i));
    // T-states of one round of the program's main loop, counted by hand from
    // busy.asm; with the interrupt handlers they account for the cycles run.
    constexpr int64_t RoundCycles = 33661;
    const double emulated = static_cast<double>(emulator.Loop.CyclesRun()) / 4000000.0;
    std::printf("machine: %.1f emulated s in %.3f s wall, %d clock and %d COP interrupts handled\n", emulated, wall,
                clockInts, copInts);
    std::printf("machine: %lld main loop rounds = %.1f%% of the cycles (the rest in interrupt handlers)\n",
                static_cast<long long>(rounds),
                100.0 * static_cast<double>(rounds * RoundCycles) / static_cast<double>(emulator.Loop.CyclesRun()));
    std::printf("machine: speed %.1f x the real 4 MHz NewBrain (%.0f MHz equivalent)\n", emulated / wall,
                emulated / wall * 4.0);
    fs::remove_all(home);
    return 0;
}

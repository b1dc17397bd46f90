// ZEXDOC, the CP/M Z80 instruction exerciser, run to its end inside the emulated NewBrain: the
// disk configuration boots the open disk system, ZEXDOC is typed at its prompt and runs from
// drive A, unthrottled, until it shows "Tests complete". Prints the wall time, the emulated
// time and their ratio (the speed as a multiple of the real 4 MHz machine), and the screen at
// the end (the last tests' lines), and how many tests showed OK and how many ERROR. With --exp
// the machine has the expansion module as well and runs the 64 KB system, which changes maps
// for every character it shows and every interrupt.
//
// usage: zexdocbench [--exp]
#include "CpmBench.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The result rows seen so far: each test's row is unique, so the sets count the tests.
std::set<std::string> Passed;
std::set<std::string> Failed;

bool ScreenShows(nb::TEmulator& Emulator, const std::string& Text)
{
    bool shown = false;
    for (const std::string& row : Emulator.Machine()->Screen().TextRows()) {
        const std::string text = row.substr(0, row.find_last_not_of(' ') + 1);
        if (text.size() > 4 && text.compare(text.size() - 4, 4, "  OK") == 0)
            Passed.insert(text);
        if (text.find("ERROR") != std::string::npos)
            Failed.insert(text);
        shown = shown || text.find(Text) != std::string::npos;
    }
    return shown;
}

// Runs the machine until the screen shows Text, checking every emulated tenth of a second;
// false when Limit emulated seconds pass first.
bool RunUntil(nb::TEmulator& Emulator, const std::string& Text, double Limit)
{
    const int64_t end = Emulator.Loop.CyclesRun() + static_cast<int64_t>(Limit * 4000000.0);
    while (Emulator.Loop.CyclesRun() < end) {
        const int64_t step = Emulator.Loop.CyclesRun() + 400000;
        while (Emulator.Loop.CyclesRun() < step)
            Emulator.Loop.Tick();
        if (ScreenShows(Emulator, Text))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool expansion = argc == 2 && std::string(argv[1]) == "--exp";
    if (argc > 2 || (argc == 2 && !expansion)) {
        std::printf("usage: zexdocbench [--exp]\n");
        return 2;
    }
    cpmbench::TCpmBench bench("zex", ZEXDOC, "ZEXDOC.COM", expansion);
    nb::TEmulator& emulator = bench.Emulator;
    if (!bench.Boot()) {
        std::printf("zexdoc: the disk system showed no prompt\n");
        return 1;
    }
    emulator.Import("ZEXDOC\r");

    const int64_t startCycles = emulator.Loop.CyclesRun();
    const auto start = std::chrono::steady_clock::now();
    // The real machine would take about three hours; a day of emulated time is the limit.
    const bool complete = RunUntil(emulator, "Tests complete", 86400);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double emulated = static_cast<double>(emulator.Loop.CyclesRun() - startCycles) / 4000000.0;

    for (const std::string& row : emulator.Machine()->Screen().TextRows()) {
        const size_t end = row.find_last_not_of(' ');
        if (end != std::string::npos)
            std::printf("  %s\n", row.substr(0, end + 1).c_str());
    }
    std::printf("zexdoc: the %s system\n", expansion ? "64 KB (expansion module)" : "32 KB");
    std::printf("zexdoc: %s; %zu tests OK, %zu with ERROR\n",
                complete ? "ran to the end" : "did not end within a day of emulated time", Passed.size(), Failed.size());
    std::printf("zexdoc: %.1f emulated s (%.0f million cycles) in %.1f s wall\n", emulated,
                static_cast<double>(emulator.Loop.CyclesRun() - startCycles) / 1e6, wall);
    std::printf("zexdoc: speed %.1f x the real 4 MHz NewBrain\n", emulated / wall);
    return complete && Failed.empty() ? 0 : 1;
}

// How long a full-screen redraw takes on the console terminal, in emulated time, on both disk
// machines (the 32 KB one and the 64 KB system of the expansion module): each boots the open
// disk system, REDRAW.COM is typed at its prompt, and breakpoints at its four jumps time ten
// redraws through the BDOS's function 2 (a character a call), ten through its function 9 (a
// row a call) and ten straight through the BIOS's CONOUT. A redraw is ESC[H ESC[2J and 24
// rows of 80 characters. Prints the milliseconds of emulated time a redraw takes each way,
// its frames of the 50 Hz screen, and the characters per second.
//
// usage: termbench
#include "CpmBench.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double Hz = 4000000.0;
constexpr int Passes = 10;
constexpr int Characters = 7 + 24 * 80 + 23 * 2;  // one redraw's characters

// Runs until a breakpoint stops the machine; false when Limit emulated seconds pass first.
bool RunToBreak(nb::TEmulator& Emulator, double Limit)
{
    const int64_t end = Emulator.Loop.CyclesRun() + static_cast<int64_t>(Limit * Hz);
    while (Emulator.Loop.CyclesRun() < end && !Emulator.Loop.Values().Debugging)
        Emulator.Loop.Tick();
    return Emulator.Loop.Values().Debugging;
}

void Report(const char* System, const char* Way, int64_t Cycles)
{
    const double seconds = static_cast<double>(Cycles) / Hz / Passes;
    std::printf("termbench: %s, %-21s %6.1f ms a full 80x24 redraw (%4.1f frames of 20 ms), %5.0f characters/s\n",
                System, Way, seconds * 1000.0, seconds / 0.02, Characters / seconds);
}

// The redraws on one machine; false when it did not get through them.
bool Measure(bool Expansion)
{
    const char* system = Expansion ? "64 KB" : "32 KB";
    cpmbench::TCpmBench bench("termbench", REDRAW_PROGRAM, "REDRAW.COM", Expansion);
    nb::TEmulator& emulator = bench.Emulator;
    if (!bench.Boot()) {
        std::printf("termbench: %s: the disk system showed no prompt\n", system);
        return false;
    }
    const std::vector<std::string> marks = {"0100", "0103", "0106", "0109"};
    emulator.Debugger.SetBreakpoints({marks[0]});
    emulator.Debugger.SetVisible(true);
    emulator.Import("REDRAW\r");
    int64_t at[4] = {};
    for (size_t mark = 0; mark < marks.size(); ++mark) {
        if (!RunToBreak(emulator, mark == 0 ? 10 : 60)) {
            std::printf("termbench: %s: REDRAW.COM did not reach its end\n", system);
            return false;
        }
        at[mark] = emulator.Loop.CyclesRun();
        if (mark + 1 < marks.size()) {
            emulator.Debugger.SetBreakpoints({marks[mark + 1]});
            emulator.Debugger.Continue();
        }
    }
    Report(system, "BDOS function 2:", at[1] - at[0]);
    Report(system, "BDOS function 9:", at[2] - at[1]);
    Report(system, "BIOS CONOUT:", at[3] - at[2]);
    return true;
}

}  // namespace

int main()
{
    const bool small = Measure(false);
    const bool large = Measure(true);
    return small && large ? 0 : 1;
}

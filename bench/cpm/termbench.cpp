// How long a full-screen redraw takes on the console terminal, in emulated time: the disk
// configuration boots the open disk system, REDRAW.COM is typed at its prompt, and breakpoints
// at its three jumps time ten redraws through the BDOS (function 2 a character) and ten
// straight through the BIOS's CONOUT. A redraw is ESC[H ESC[2J and 24 rows of 80 characters.
// Prints the milliseconds of emulated time a redraw takes each way, its frames of the 50 Hz
// screen, and the characters per second.
//
// usage: termbench
#include "machine/Emulator.h"
#include "disk/NBDISCCtrl.h"
#include "foundation/HostClock.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double Hz = 4000000.0;
constexpr int Passes = 10;
constexpr int Characters = 7 + 24 * 80 + 23 * 2;  // one redraw's characters

bool ScreenShows(nb::TEmulator& Emulator, const std::string& Text)
{
    for (const std::string& row : Emulator.Machine()->Screen().TextRows())
        if (row.find(Text) != std::string::npos)
            return true;
    return false;
}

// Runs until a breakpoint stops the machine; false when Limit emulated seconds pass first.
bool RunToBreak(nb::TEmulator& Emulator, double Limit)
{
    const int64_t end = Emulator.Loop.CyclesRun() + static_cast<int64_t>(Limit * Hz);
    while (Emulator.Loop.CyclesRun() < end && !Emulator.Loop.Values().Debugging)
        Emulator.Loop.Tick();
    return Emulator.Loop.Values().Debugging;
}

void Report(const char* Way, int64_t Cycles)
{
    const double seconds = static_cast<double>(Cycles) / Hz / Passes;
    std::printf("termbench: through the %s: %.1f ms a full 80x24 redraw (%.1f frames of 20 ms), %.0f characters/s\n",
                Way, seconds * 1000.0, seconds / 0.02, Characters / seconds);
}

}  // namespace

int main()
{
    const fs::path home = fs::temp_directory_path() / "nb-termbench";
    fs::remove_all(home);
    fs::create_directories(home / "roms");
    fs::create_directories(home / "Discs" / "bench");
    const fs::path images = FIRMWARE_IMAGE_DIR;
    for (const char* name : {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"})
        fs::copy_file(images / name, home / "roms" / name);
    fs::copy_file(images / "cpmboot.rom", home / "roms" / "31#5#83.CPM");
    fs::copy_file(images / "System.Dsk", home / "Discs" / "System.Dsk");
    fs::copy_file(REDRAW_PROGRAM, home / "Discs" / "bench" / "REDRAW.COM");
    for (const char* name : {"Keymap.txt", "Keymap1.txt"})
        fs::copy_file(fs::path(KEYMAP_DIR) / name, home / name);

    nb::TSystemClock clock;
    nb::TEmulator emulator(clock);
    emulator.Config.Home = home;
    emulator.Config.WithCPM = true;
    emulator.Loop.Throttled = false;
    emulator.Keyboard.LoadKeyMaps(home);
    emulator.Start();
    emulator.Machine()->Disk()->Drives().SetDir1("bench");
    for (int i = 0; i < 2000 && !ScreenShows(emulator, "A>"); ++i)
        emulator.Loop.Tick();
    if (!ScreenShows(emulator, "A>")) {
        std::printf("termbench: the disk system showed no prompt\n");
        return 1;
    }
    emulator.Debugger.SetBreakpoints({"0100"});
    emulator.Debugger.SetVisible(true);
    emulator.Import("REDRAW\r");
    int64_t at[3] = {};
    bool stopped = RunToBreak(emulator, 10);
    for (int mark = 0; stopped && mark < 3; ++mark) {
        at[mark] = emulator.Loop.CyclesRun();
        emulator.Debugger.SetBreakpoints(mark == 0 ? std::vector<std::string>{"0103"} : std::vector<std::string>{"0106"});
        emulator.Debugger.Continue();
        stopped = mark == 2 || RunToBreak(emulator, 60);
    }
    emulator.Machine()->Disk()->Drives().SetDir1("");
    fs::remove_all(home);
    if (!stopped) {
        std::printf("termbench: REDRAW.COM did not reach its end\n");
        return 1;
    }
    Report("BDOS", at[1] - at[0]);
    Report("BIOS", at[2] - at[1]);
    return 0;
}

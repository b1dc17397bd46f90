// ZEXDOC, the CP/M Z80 instruction exerciser, run to its end inside the emulated NewBrain: the
// disk configuration boots the open disk system, ZEXDOC is typed at its prompt and runs from
// drive A, unthrottled, until it shows "Tests complete". Prints the wall time, the emulated
// time and their ratio (the speed as a multiple of the real 4 MHz machine), and the screen at
// the end (the last tests' lines), and how many tests showed OK and how many ERROR. With --exp
// the machine has the expansion module as well and runs the 64 KB system, which changes maps
// for every character it shows and every interrupt.
//
// usage: zexdocbench [--exp]
#include "machine/Emulator.h"
#include "foundation/HostClock.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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
    const fs::path home = fs::temp_directory_path() / "nb-zexdocbench";
    fs::remove_all(home);
    fs::create_directories(home / "roms");
    fs::create_directories(home / "Discs" / "zex");
    const fs::path images = FIRMWARE_IMAGE_DIR;
    for (const char* name : {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"})
        fs::copy_file(images / name, home / "roms" / name);
    fs::copy_file(images / "cpmboot.rom", home / "roms" / "31#5#83.CPM");
    for (const auto& [built, name] : {std::pair{"expansion-pos.rom", "16#8#83.POS"},
                                      std::pair{"expansion-mtv.rom", "10#8#83.MTV"},
                                      std::pair{"expansion-aci.rom", "19#8#83.ACI"}})
        fs::copy_file(images / built, home / "roms" / name);
    fs::copy_file(images / "System.Dsk", home / "Discs" / "System.Dsk");
    fs::copy_file(ZEXDOC, home / "Discs" / "zex" / "ZEXDOC.COM");
    for (const char* name : {"Keymap.txt", "Keymap1.txt"})
        fs::copy_file(fs::path(KEYMAP_DIR) / name, home / name);

    nb::TSystemClock clock;
    nb::TEmulator emulator(clock);
    emulator.Config.Home = home;
    emulator.Config.WithCPM = true;
    emulator.Config.WithExpansion = expansion;
    emulator.Loop.Throttled = false;
    emulator.Keyboard.LoadKeyMaps(home);
    emulator.Start();
    emulator.Machine()->Disk()->Drives().SetDir1("zex");
    if (!RunUntil(emulator, "A>", 10)) {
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
    emulator.Machine()->Disk()->Drives().SetDir1("");
    fs::remove_all(home);
    return complete && Failed.empty() ? 0 : 1;
}

// TCpmBench: a machine of the disk configuration in a home folder of its own (the firmware's
// images, "System.Dsk" in drive A and one program in drive B's folder, which drive A also
// shows), unthrottled and booted to the disk system's prompt. With Expansion the machine has
// the expansion module and runs the 64 KB system. The folder goes when the bench ends.
#pragma once

#include "disk/DiskController.h"
#include "foundation/HostClock.h"
#include "machine/Emulator.h"

#include <filesystem>
#include <string>
#include <utility>

namespace cpmbench {

namespace fs = std::filesystem;

inline bool ScreenShows(nb::TEmulator& Emulator, const std::string& Text)
{
    for (const std::string& row : Emulator.Machine()->Screen().TextRows())
        if (row.find(Text) != std::string::npos)
            return true;
    return false;
}

class TCpmBench {
public:
    // Program (a file) is copied into the disk folder Folder as Name.
    TCpmBench(const std::string& Folder, const fs::path& Program, const std::string& Name, bool Expansion)
        : FHome(fs::temp_directory_path() / ("nb-" + Folder + (Expansion ? "-64" : "-32")))
    {
        fs::remove_all(FHome);
        fs::create_directories(FHome / "roms");
        fs::create_directories(FHome / "Discs" / Folder);
        const fs::path images = FIRMWARE_IMAGE_DIR;
        for (const char* name : {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"})
            fs::copy_file(images / name, FHome / "roms" / name);
        fs::copy_file(images / "cpmboot.rom", FHome / "roms" / "31#5#83.CPM");
        for (const auto& [built, name] : {std::pair{"expansion-pos.rom", "16#8#83.POS"},
                                          std::pair{"expansion-mtv.rom", "10#8#83.MTV"},
                                          std::pair{"expansion-aci.rom", "19#8#83.ACI"}})
            fs::copy_file(images / built, FHome / "roms" / name);
        fs::copy_file(images / "System.Dsk", FHome / "Discs" / "System.Dsk");
        fs::copy_file(Program, FHome / "Discs" / Folder / Name);
        for (const char* name : {"Keymap.txt", "Keymap1.txt"})
            fs::copy_file(fs::path(KEYMAP_DIR) / name, FHome / name);

        Emulator.Config.Home = FHome;
        Emulator.Config.WithCPM = true;
        Emulator.Config.WithExpansion = Expansion;
        Emulator.Loop.Throttled = false;
        Emulator.Keyboard.LoadKeyMaps(FHome);
        Emulator.Start();
        Emulator.Machine()->Disk()->Drives().SetDir1(Folder);
    }
    ~TCpmBench()
    {
        Emulator.Machine()->Disk()->Drives().SetDir1("");
        std::error_code ignored;
        fs::remove_all(FHome, ignored);
    }
    TCpmBench(const TCpmBench&) = delete;
    TCpmBench& operator=(const TCpmBench&) = delete;

    // Runs until the prompt shows; false when ten emulated seconds pass first.
    bool Boot()
    {
        const int64_t end = Emulator.Loop.CyclesRun() + 40000000;
        while (Emulator.Loop.CyclesRun() < end && !ScreenShows(Emulator, "A>"))
            Emulator.Loop.Tick();
        return ScreenShows(Emulator, "A>");
    }

private:
    fs::path FHome;
    nb::TSystemClock FClock;

public:
    nb::TEmulator Emulator{FClock};
};

}  // namespace cpmbench

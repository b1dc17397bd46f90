// The machine configuration chosen before a start: the ROM version and the
// "NB Setup" check marks (expansion module, disk controller, PIBOX), the
// enabled plug-in module and its tables. The menus mirror this object; the
// start sequence, the memory and the ports read it at the moment of use.
#pragma once

#include "memory/NBPeripherals.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nb {

struct TRomVersionItem {
    const char* Caption;
    int Major;
    int Minor;
};

// The items of the "Select Rom Version" list, in list order.
inline constexpr std::array<TRomVersionItem, 6> RomVersionItems{{
    {"Version 1.4", 1, 40},
    {"Version 1.9", 1, 90},
    {"Version 1.91", 1, 91},
    {"Version 2.00 Original", 2, 0},
    {"Version 2.00 No Ram Check", 2, 1},
    {"Version 2.00 Compiled by EMULATOR", 2, 2},
}};

// The system ROM images of pages 122, 121, 120 (slots 5, 6, 7) for a version;
// a null name loads nothing into that page.
struct TSystemRoms {
    const char* Page122;
    const char* Page121;
    const char* Page120;
};
TSystemRoms SystemRoms(int Major, int Minor, bool Expansion);

// Page 123's image, which every configuration loads.
inline constexpr const char* Page123Rom = "ZRT20AB.rom";

struct TMachineConfig {
    std::filesystem::path Home;  // the program folder
    int RomMajor = 1;
    int RomMinor = 91;
    bool WithExpansion = false;  // "With Expansion Interface Module"
    bool WithCPM = false;        // "With Disk Controller (2 Drives - CP/M)"
    bool WithPibox = false;      // "With PIBOX (not working !!!)"
    TPerif Module = TPerif::pNone;
    TPerifTables Perif;

    // "roms" in the program folder, found without regard to case (a set copied
    // from Windows may be "Roms" or "ROMS").
    std::filesystem::path RomFolder() const;
    // The images a version needs in this configuration's ROM folder that are
    // not there, in page order; empty when it can start.
    std::vector<std::string> MissingRomImages(int Major, int Minor) const;
    // "1.91", "2.0": major + "." + minor, as status panel 3 shows it.
    std::string RomVersionText() const;
    // Accepts the text RomVersionText gives for one of the list's versions.
    bool SetRomVersionText(const std::string& Text);
    // "NewBrain" + "_Exp" + "_CPM" + ".ini", each suffix only with its check mark.
    std::string MemoryMapFileName() const;
    // The version stored by the "Select Rom Version" window in "Config.Ini"
    // (section ROM, key Version); keeps the current one when none is stored
    // or the file cannot be read.
    void ReadRomVersion();
};

}  // namespace nb

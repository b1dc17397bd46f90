// The main window's settings in "Config.Ini" (sections FILE, OPTIONS, DISK)
// and the small rules behind its commands that need no window: the caption
// suffix and the CPU multiplier's text.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace nb {

class TIniFile;
struct TMachineConfig;

struct TWindowSettings {
    bool VFDispUp = true;                  // FILE VFDisp: "VF Display Up"
    bool ShowInstructions = true;          // OPTIONS ShowInst
    bool ShowDriveContents = false;        // DISK ShowDriveCont
    bool IntegerScale = false;             // OPTIONS IntegerScale: the screen at whole multiples
    bool SymbolicKeyboard = true;          // OPTIONS SymbolicKeys: keys typed by their character
    std::vector<std::string> RecentFiles;  // RECENT File1..File8, newest first
    // WINDOW Left, Top, Width, Height, Maximized: where the window was last
    // (its normal geometry; Width 0 when never stored).
    struct TGeometry {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool Maximized = false;
    } Geometry;
    // FOLDERS: the folder each file dialog was last left in, by the dialog's name.
    std::map<std::string, std::string> LastFolders;

    static constexpr size_t MaxRecentFiles = 8;
    static constexpr std::array<const char*, 8> FileDialogs = {"Open", "SelectFile", "Import", "LoadBinary",
                                                               "Recording", "Symbols", "Screenshot", "DiskImage"};

    // Reads the window's keys and the configuration's FILE keys (withExp, withCPM).
    void Load(const TIniFile& Ini, TMachineConfig& Config);
    void Save(TIniFile& Ini, const TMachineConfig& Config) const;
};

// The "Select Rom Version" list index kept in section ROM, key Version; -1
// when none is stored or the value is no index of the list.
int StoredRomVersionIndex(const TIniFile& Ini);

// " ~ [ AD Ver.1.91 - CPM ]": the caption's suffix for this configuration.
std::string CaptionSuffix(const TMachineConfig& Config);

// The "Set Cpu Multiplier" text as a multiple of 4 MHz. The text is read with
// the host's decimal separator; failing that, with "." and "," exchanged
// (the first "," becomes "." when there is one, else the first "." becomes
// ","); failing that too, 1.0. A value that is not above 0 counts as failing:
// such a speed would stop the machine.
double ParseCpuMultiplier(const std::string& Text, char DecimalSeparator);

}  // namespace nb

/*
 * Moves window and machine options between the INI file and memory, and turns stored or typed text
 * into checked values. Load and Save use the same sections and keys, so a key changed in one must
 * change in the other. The small readers fall back to a default on malformed text, so a damaged
 * entry costs just that one setting. The ROM version is read here apart from Load.
 */
#include "gui/WindowSettings.h"

#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"
#include "memory/MachineConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

namespace nb {

namespace {

// Accepts exactly "0" and "1"; other text, such as "true" or "1" with a blank, gives Default.
bool ReadBool(const TIniFile& Ini, const char* Section, const char* Key, bool Default)
{
    const std::string text = Ini.ReadString(Section, Key, Default ? "1" : "0");
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return Default;
}

void WriteBool(TIniFile& Ini, const char* Section, const char* Key, bool Value)
{
    Ini.WriteString(Section, Key, Value ? "1" : "0");
}

int ReadInt(const TIniFile& Ini, const char* Section, const char* Key, int Default)
{
    const std::string text = Ini.ReadString(Section, Key, "");
    int value = Default;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range. Default is returned explicitly because value may
    // already hold a parsed prefix: "12px" leaves 12 in it but has to count as malformed.
    return ec == std::errc() && end == text.data() + text.size() ? value : Default;
}

// Reads Text as a decimal number whose separator is Separator; the whole text
// must be used, blanks around it aside.
bool ToDouble(std::string Text, char Separator, double& Value)
{
    const auto first = Text.find_first_not_of(' ');
    const auto last = Text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    Text = Text.substr(first, last - first + 1);
    if (Separator != '.') {
        // A dot is refused when the separator is a different character; ParseCpuMultiplier depends
        // on this failure to try its second reading.
        if (Text.find('.') != std::string::npos)
            return false;
        // Replaces the first separator only, so "1,5,2" becomes "1.5,2" and fails the check that
        // the whole text was used.
        if (const auto at = Text.find(Separator); at != std::string::npos)
            Text[at] = '.';
    }
    // from_chars does not accept a leading plus sign.
    if (Text[0] == '+')
        Text.erase(0, 1);
    // from_chars, unlike stod, ignores the process locale that the GUI sets.
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars also reads "inf" and "nan", so the finite test is needed. Value may have been
    // changed even when the result is false.
    return ec == std::errc() && end == Text.data() + Text.size() && std::isfinite(Value) && Value > 0;
}

}  // namespace

void TWindowSettings::Load(const TIniFile& Ini, TMachineConfig& Config)
{
    VFDispUp = ReadBool(Ini, "FILE", "VFDisp", true);
    Config.WithExpansion = ReadBool(Ini, "FILE", "withExp", false);
    Config.WithCPM = ReadBool(Ini, "FILE", "withCPM", false);
    ShowInstructions = ReadBool(Ini, "OPTIONS", "ShowInst", true);
    ShowDriveContents = ReadBool(Ini, "DISK", "ShowDriveCont", false);
    IntegerScale = ReadBool(Ini, "OPTIONS", "IntegerScale", false);
    SymbolicKeyboard = ReadBool(Ini, "OPTIONS", "SymbolicKeys", true);
    RecentFiles.clear();
    // Keys run from File1 and blank ones are skipped, so File1 and File3 alone load as two
    // adjacent entries.
    for (size_t i = 1; i <= MaxRecentFiles; ++i)
        if (std::string file = Ini.ReadString("RECENT", "File" + std::to_string(i), ""); !file.empty())
            RecentFiles.push_back(std::move(file));
    Geometry.Left = ReadInt(Ini, "WINDOW", "Left", 0);
    Geometry.Top = ReadInt(Ini, "WINDOW", "Top", 0);
    // A size of 0 stands for no stored geometry, and negative sizes become 0 as well. Left and Top
    // may be negative, as on a monitor left of the main one.
    Geometry.Width = std::max(0, ReadInt(Ini, "WINDOW", "Width", 0));
    Geometry.Height = std::max(0, ReadInt(Ini, "WINDOW", "Height", 0));
    Geometry.Maximized = ReadBool(Ini, "WINDOW", "Maximized", false);
    LastFolders.clear();
    for (const char* dialog : FileDialogs)
        if (std::string folder = Ini.ReadString("FOLDERS", dialog, ""); !folder.empty())
            LastFolders[dialog] = std::move(folder);
}

void TWindowSettings::Save(TIniFile& Ini, const TMachineConfig& Config) const
{
    WriteBool(Ini, "FILE", "VFDisp", VFDispUp);
    WriteBool(Ini, "FILE", "withExp", Config.WithExpansion);
    WriteBool(Ini, "FILE", "withCPM", Config.WithCPM);
    WriteBool(Ini, "OPTIONS", "ShowInst", ShowInstructions);
    WriteBool(Ini, "OPTIONS", "IntegerScale", IntegerScale);
    WriteBool(Ini, "OPTIONS", "SymbolicKeys", SymbolicKeyboard);
    // Writes each slot up to MaxRecentFiles, blank past the end of the list, so entries of an
    // earlier, longer list do not come back.
    for (size_t i = 0; i < MaxRecentFiles; ++i)
        Ini.WriteString("RECENT", "File" + std::to_string(i + 1), i < RecentFiles.size() ? RecentFiles[i] : "");
    WriteBool(Ini, "DISK", "ShowDriveCont", ShowDriveContents);
    // Without a real size the stored geometry is left as it is.
    if (Geometry.Width > 0 && Geometry.Height > 0) {
        Ini.WriteString("WINDOW", "Left", std::to_string(Geometry.Left));
        Ini.WriteString("WINDOW", "Top", std::to_string(Geometry.Top));
        Ini.WriteString("WINDOW", "Width", std::to_string(Geometry.Width));
        Ini.WriteString("WINDOW", "Height", std::to_string(Geometry.Height));
        WriteBool(Ini, "WINDOW", "Maximized", Geometry.Maximized);
    }
    for (const auto& [dialog, folder] : LastFolders)
        if (!folder.empty())
            Ini.WriteString("FOLDERS", dialog, folder);
}

// Returns -1 for text that is no whole number or lies outside the table, so a result of 0 or more
// can index RomVersionItems directly.
int StoredRomVersionIndex(const TIniFile& Ini)
{
    const std::string text = Ini.ReadString("ROM", "Version", "-1");
    int index = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size() || index < 0 || index >= static_cast<int>(RomVersionItems.size()))
        return -1;
    return index;
}

std::string CaptionSuffix(const TMachineConfig& Config)
{
    std::string tags;
    if (Config.WithCPM)
        tags += " - CPM";
    if (Config.WithExpansion)
        tags += " - EIM";
    if (Config.Module == TPerif::MicroPage)
        tags += " - MP";
    if (Config.Module == TPerif::DataPack)
        tags += " - DP";
    // With CP/M and the MicroPage module, the tags give " - CPM - MP" after the version text.
    return " ~ [ AD Ver." + Config.RomVersionText() + tags + " ]";
}

double ParseCpuMultiplier(const std::string& Text, char DecimalSeparator)
{
    double value = 0;
    if (ToDouble(Text, DecimalSeparator, value))
        return value;
    // Second attempt, with the other decimal sign: for "1.5" and a comma separator, the first
    // reading refuses the dot, the swap gives "1,5", and that reads as 1.5. Text that fails both
    // ways, like "abc", "0" or "-2", gives 1.0.
    std::string swapped = Text;
    if (const auto comma = swapped.find(','); comma != std::string::npos)
        swapped[comma] = '.';
    else if (const auto dot = swapped.find('.'); dot != std::string::npos)
        swapped[dot] = ',';
    if (ToDouble(swapped, DecimalSeparator, value))
        return value;
    return 1.0;
}

}  // namespace nb

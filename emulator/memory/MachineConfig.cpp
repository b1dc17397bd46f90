/*
 * Translates the chosen ROM version and check marks into file names, and checks which ROM images
 * are present. Versions travel as a major and minor pair, converted to and from text or looked up
 * by list index. File lookups start from Home, which must be set first.
 */
#include "memory/MachineConfig.h"

#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"

#include <algorithm>
#include <charconv>
#include <exception>

namespace nb {

std::string TMachineConfig::RomVersionText() const
{
    return std::to_string(RomMajor) + "." + std::to_string(RomMinor);
}

// The minor number is compared unpadded: "1.40" and "2.0" match, while "1.4" and "2.00" are
// refused and leave the version unchanged.
bool TMachineConfig::SetRomVersionText(const std::string& Text)
{
    for (const TRomVersionItem& item : RomVersionItems) {
        if (Text == std::to_string(item.Major) + "." + std::to_string(item.Minor)) {
            RomMajor = item.Major;
            RomMinor = item.Minor;
            return true;
        }
    }
    return false;
}

std::string TMachineConfig::MemoryMapFileName() const
{
    return std::string("NewBrain") + (WithExpansion ? "_Exp" : "") + (WithCPM ? "_CPM" : "") + ".ini";
}

TSystemRoms SystemRoms(int Major, int Minor, bool Expansion)
{
    if (Major == 1) {
        // The expansion module overrides the minor version: 1.40 with expansion also gets
        // Aben191.rom.
        if (Expansion || Minor == 91)
            return {"Aben191.rom", "cd.rom", "ef1x.rom"};
        if (Minor == 40)
            return {"Aben14.rom", "cd.rom", "ef1x.rom"};
        if (Minor == 90)
            return {"Aben19.rom", "cd.rom", "ef1x.rom"};
        return {nullptr, "cd.rom", "ef1x.rom"};
    }
    if (Major == 2) {
        if (Minor == 0)
            return {"SERIES2.A#B", "cd.rom", "SERIES2.E#F"};
        if (Minor == 1)
            return {"ZRT20AB.rom", "cd.rom", "ZRT20EF.rom"};
        if (Minor == 2)
            return {"EMU_ABROM.rom", "EMU_CDROM.rom", "EMU_EFROM.rom"};
    }
    return {nullptr, nullptr, nullptr};
}

std::vector<std::string> TMachineConfig::MissingRomImages(int Major, int Minor) const
{
    const TSystemRoms roms = SystemRoms(Major, Minor, WithExpansion);
    const std::filesystem::path folder = RomFolder();
    std::vector<std::string> missing;
    for (const char* name : {roms.Page122, roms.Page121, roms.Page120, Page123Rom}) {
        // An image can serve two pages but is reported once: version 2.1 names ZRT20AB.rom for
        // both page 122 and page 123.
        if (!name || std::ranges::find(missing, name) != missing.end())
            continue;
        const auto path = ResolveInFolder(folder, name);
        std::error_code ec;
        // With the error code overload, a path that cannot be examined counts as missing instead
        // of throwing.
        if (!path || !std::filesystem::is_regular_file(*path, ec))
            missing.emplace_back(name);
    }
    return missing;
}

std::filesystem::path TMachineConfig::RomFolder() const
{
    return ResolveInFolder(Home, "roms").value_or(Home / "roms");
}

void TMachineConfig::ReadRomVersion()
{
    try {
        // Without a Config.Ini, value() throws and the handler below keeps the current version. A
        // missing key gives "-1", which the range check rejects.
        const std::string text = TIniFile::Load(ResolveInFolder(Home, "Config.Ini").value()).ReadString("ROM", "Version", "-1");
        int index = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text must be an index into the list: "3" selects 2.0, while "3x" and "6"
        // change nothing.
        if (ec == std::errc() && end == text.data() + text.size() && index >= 0 && index < static_cast<int>(RomVersionItems.size())) {
            RomMajor = RomVersionItems[static_cast<size_t>(index)].Major;
            RomMinor = RomVersionItems[static_cast<size_t>(index)].Minor;
        }
    } catch (const std::exception&) {
        // A configuration file that cannot be read leaves the version as it is.
    }
}

}  // namespace nb

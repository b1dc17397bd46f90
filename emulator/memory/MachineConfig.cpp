#include "memory/MachineConfig.h"

#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"

#include <charconv>
#include <exception>

namespace nb {

std::string TMachineConfig::RomVersionText() const
{
    return std::to_string(RomMajor) + "." + std::to_string(RomMinor);
}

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

void TMachineConfig::ReadRomVersion()
{
    try {
        const std::string text = TIniFile::Load(ResolveInFolder(Home, "Config.Ini").value()).ReadString("ROM", "Version", "-1");
        int index = -1;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        if (ec == std::errc() && end == text.data() + text.size() && index >= 0
            && index < static_cast<int>(RomVersionItems.size())) {
            RomMajor = RomVersionItems[static_cast<size_t>(index)].Major;
            RomMinor = RomVersionItems[static_cast<size_t>(index)].Minor;
        }
    } catch (const std::exception&) {
        // A configuration file that cannot be read leaves the version as it is.
    }
}

}  // namespace nb

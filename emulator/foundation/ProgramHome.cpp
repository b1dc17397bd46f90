#include "foundation/ProgramHome.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace nb {

namespace fs = std::filesystem;

namespace {

// Copies every file of From that To lacks, folders included; keeps what To has.
void AddMissingFiles(const fs::path& From, const fs::path& To)
{
    fs::create_directories(To);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(From)) {
        const fs::path target = To / fs::relative(entry.path(), From);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (entry.is_regular_file() && !fs::exists(target))
            fs::copy_file(entry.path(), target);
    }
}

}  // namespace

fs::path InstalledDataFolder(const fs::path& ExeFolder)
{
    return ExeFolder.parent_path() / "share" / "newbrain";
}

fs::path FindProgramHome(const fs::path& ExeFolder, const std::string& XdgDataHome, const std::string& UserHome)
{
    const fs::path data = InstalledDataFolder(ExeFolder);
    std::error_code ec;
    // The key maps mark a program folder: beside the executable it is a build
    // or a copy of its own; only in the shared data folder it is an installation.
    if (fs::exists(ExeFolder / "Keymap.txt", ec) || !fs::exists(data / "Keymap.txt", ec))
        return ExeFolder;
    // Relative values of XDG_DATA_HOME are to be ignored.
    const fs::path xdg = XdgDataHome;
    if (!xdg.is_absolute() && UserHome.empty())
        throw std::runtime_error("Neither XDG_DATA_HOME nor HOME is set: no folder for your files");
    const fs::path base = xdg.is_absolute() ? xdg : fs::path(UserHome) / ".local" / "share";
    const fs::path home = base / "newbrain";
    // Installed under ~/.local, the data folder is the user's folder itself.
    if (!fs::equivalent(data, home, ec))
        AddMissingFiles(data, home);
    return home;
}

fs::path ToolsFolder(const fs::path& ExeFolder)
{
    const fs::path home = FindProgramHome(ExeFolder);
    if (home == ExeFolder)
        return ExeFolder;
    fs::create_directories(home / "tools");
    return home / "tools";
}

fs::path FindProgramHome(const fs::path& ExeFolder)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    return FindProgramHome(ExeFolder, xdg ? xdg : "", user ? user : "");
}

}  // namespace nb

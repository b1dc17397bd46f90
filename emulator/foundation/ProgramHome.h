// The program folder: where the emulator finds its ROMs, key maps, character
// sets and documents and keeps a user's tapes, disks and "Config.Ini".
//
// A build or an unpacked copy is its own program folder: the executable's
// folder. An installed copy (the executable in PREFIX/bin, its data in
// PREFIX/share/newbrain) is read-only, so each user gets a folder of their own,
// $XDG_DATA_HOME/newbrain (~/.local/share/newbrain by default), filled from the
// installed data with every file the user does not have yet; a file the user
// has, changed or not, is never replaced.
#pragma once

#include <filesystem>
#include <string>

namespace nb {

// PREFIX/share/newbrain for an executable in PREFIX/bin.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& ExeFolder);

// The program folder for the executable in ExeFolder. XdgDataHome and UserHome
// are the environment's XDG_DATA_HOME and HOME (either may be empty). Throws
// std::runtime_error (a filesystem_error among them) when there is no user's
// folder or it cannot be made.
std::filesystem::path FindProgramHome(const std::filesystem::path& ExeFolder, const std::string& XdgDataHome,
                                      const std::string& UserHome);

// The same, with the process's environment.
std::filesystem::path FindProgramHome(const std::filesystem::path& ExeFolder);

// The folder a satellite tool in ExeFolder works in: ExeFolder itself in a
// build (build/bin/tools); installed, the tools folder of the user's program
// folder (made when missing), where the emulator's External Tools start it
// too. Throws as FindProgramHome.
std::filesystem::path ToolsFolder(const std::filesystem::path& ExeFolder);

}  // namespace nb

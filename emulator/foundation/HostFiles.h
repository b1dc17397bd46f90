// Host file helpers shared by the machine's loaders and savers.
//
// Names that come from user-edited files (memory map files, "Peripherals.ini")
// may be written with backslashes and any letter case, as they were on the
// original Windows program; they are resolved here and never leave their folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace nb {

// Compares two names ignoring ASCII letter case.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

// The folder of the running program (Argv0 when the system cannot tell).
std::filesystem::path ExecutableFolder(const char* Argv0);

// Resolves Name (folders separated by '\' or '/') inside Folder, matching each
// part without regard to case. Returns the exact path when it exists, the path
// as written when nothing matches, and nullopt when Name has a drive letter or
// climbs out of Folder with "..". A leading separator stays inside Folder.
std::optional<std::filesystem::path> ResolveInFolder(const std::filesystem::path& Folder,
                                                     const std::string& Name);

// Writes Bytes to Path through a temporary file in the same folder and a rename,
// so a failed write never leaves a half-written file behind. Throws
// std::runtime_error with a message naming the file on failure.
void WriteFileAtomically(const std::filesystem::path& Path, std::span<const uint8_t> Bytes);
void WriteFileAtomically(const std::filesystem::path& Path, const std::string& Text);

}  // namespace nb

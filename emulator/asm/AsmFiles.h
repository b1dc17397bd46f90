// File access of the assembler: names that come from sources and project lists are resolved
// inside their folder only, without regard to case (sources written on Windows name "MACROS.ASM"
// for macros.asm).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace asmfiles {

// The file Name (relative; "\" and "/" both separate folders) inside Folder, matching each part
// without regard to case when the exact name does not exist. nullopt when the name is empty,
// absolute, or has a ".." part (it would leave the folder). The file need not exist.
std::optional<std::filesystem::path> ResolveInFolder(const std::filesystem::path& Folder, std::string_view Name);

// The whole file as text; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& File);

// Saves Data as File with nb::WriteFileAtomically (the previous file stays whole on failure).
// False on failure.
bool WriteFileAtomically(const std::filesystem::path& File, std::string_view Data);

}  // namespace asmfiles

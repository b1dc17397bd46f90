// Writing what the digitizer found: cassette files (one file byte per tape
// byte, every block closed by its nine zeros, as the emulator's tape side
// reads them) and part lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace nb::scribe {

// Writes Bytes to Path. An existing file is first copied to Path + ".bak"
// (replacing an older backup); the new file is written whole or not at all.
// Throws std::runtime_error naming the file on failure.
void SaveKeepingBackup(const std::filesystem::path& Path, std::span<const uint8_t> Bytes);

// The part list, one decimal sample number a line.
void SavePartList(const std::filesystem::path& Path, const std::vector<std::string>& Lines);
// The lines of a part list file; missing file: empty.
std::vector<std::string> LoadPartList(const std::filesystem::path& Path);

// Path with its extension replaced (".bas", ".pil").
std::filesystem::path WithExtension(const std::filesystem::path& Path, const std::string& Extension);

}  // namespace nb::scribe

// "Load Binary File In Memory": a ".LDR" description (lines "ADDRESS=8000H",
// "LENGTH=16", numbers in the assembler's literal forms) names where the bytes
// of the ".BIN" file of the same name go in the machine's memory.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace nb {

class TNBMemory;

class TLoadBinaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number in the assembler's literal forms: 'c', 1FH, $1F, 1010B, 17Q, -12.
std::optional<int> ParseAsmNumber(const std::string& Text);

// Writes the ".BIN" bytes through the memory's SetRom (write protection
// applies) and returns "File Loaded at Address:..." for the user. Returns
// nullopt, writing nothing, when ADDRESS or LENGTH is missing or no number.
// Throws TLoadBinaryError, writing nothing, when a file cannot be read, the
// ".BIN" file is shorter than LENGTH, or LENGTH is negative or above 65536.
std::optional<std::string> LoadBinaryFile(const std::filesystem::path& LdrFile, TNBMemory& Memory);

}  // namespace nb

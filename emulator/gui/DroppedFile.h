// What a file dropped on the main window (or picked from its recent files) is
// taken for, by its name and the files beside it.
#pragma once

#include <filesystem>
#include <string>

namespace nb {

enum class TDroppedKind {
    Cassette,    // ".bas", ".bin", or any file of a tape folder: the next LOAD reads it
    Recording,   // ".wav": decoded into a cassette file the next LOAD reads
    BinaryPair,  // a ".LDR" description with its ".BIN" bytes beside it: loaded into memory
    Text,        // ".txt", ".asc" or ".lst": typed into the machine
    DiskImage,   // ".dsk" or ".img"
    Symbols,     // ".gsym" or ".sym": label names for the debugger's listings
    Unknown,
};

// A ".bin" counts as the bytes of a pair when a ".LDR" of the same name is
// beside it; names are matched without regard to case.
TDroppedKind DroppedFileKind(const std::filesystem::path& File);

// The tape (a folder name under Home's "Basic" with its "_Dir.txt") holding
// File; empty when File is in no tape folder.
std::string TapeOf(const std::filesystem::path& Home, const std::filesystem::path& File);

}  // namespace nb

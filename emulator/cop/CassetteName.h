// Host file names for cassette programs.
//
// A program's name comes from the first block on tape and becomes the name of
// a host file in the tape's folder. Tape names may hold any byte, so they are
// made safe here before they touch the file system.
#pragma once

#include <filesystem>
#include <string>

namespace nb {

// Longest base name given to a cassette file (a tape name may be 65535 bytes).
inline constexpr size_t MaxCassetteNameLength = 64;

// The base name (without extension) under which a program called TapeName is
// saved. Every byte outside printable ASCII, and each of / \ : * ? " < > |,
// becomes "_"; leading and trailing spaces and dots are dropped (a name never
// climbs out with ".." nor ends in a dot Windows would strip); a name that is a
// device name Windows reserves (CON, PRN, AUX, NUL, COM1..9, LPT1..9, also
// before a dot) gets a leading "_"; the name is first cut to MaxCassetteNameLength.
// Empty when nothing usable is left.
std::string SafeCassetteName(const std::string& TapeName);

// True when Name can be used as it is as a file name inside a folder: not
// empty, no folder separator, drive letter, "." or "..", and no control byte.
// Used for names read from a tape's "_Dir.txt" and for tape names.
bool IsBareFileName(const std::string& Name);

// A file name in Folder that no file there has (ignoring case): Base +
// Extension, or Base + "-2" + Extension, "-3", ... Base is made safe with
// SafeCassetteName first ("Tape" when nothing of it is left).
std::string FreeCassetteName(const std::filesystem::path& Folder, const std::string& Base, const std::string& Extension);

}  // namespace nb

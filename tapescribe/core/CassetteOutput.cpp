/*
 * Saves bytes and line lists through one routine, so replacing either kind of file leaves its
 * former content in a .bak beside it, and reads such lists back without their blank lines.
 */
#include "CassetteOutput.h"

#include "foundation/HostFiles.h"

#include <sstream>
#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

// Far more than the bytes of any tape.
constexpr size_t MaxOutputBytes = 64 << 20;

}  // namespace

void SaveKeepingBackup(const fs::path& Path, std::span<const uint8_t> Bytes)
{
    std::error_code ec;
    if (fs::exists(Path, ec)) {
        fs::path backup = Path;
        // Appended to the full name, not swapped for the extension, so tape.bas and tape.pil keep
        // separate backups.
        backup += ".bak";
        // Saved as any file is: a link named like the backup is replaced, never written through.
        try {
            WriteFileAtomically(backup, ReadWholeFile(Path, MaxOutputBytes));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("Cannot keep a backup of " + Path.string() + ": " + e.what());
        }
    }
    // Reached only with the backup stored or none needed; a failed backup throws above and leaves
    // Path untouched.
    WriteFileAtomically(Path, Bytes);
}

void SavePartList(const fs::path& Path, const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines)
        text += line + "\n";
    SaveKeepingBackup(Path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> LoadPartList(const fs::path& Path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadTextIfPresent(Path).value_or(""));
    for (std::string line; std::getline(in, line);) {
        // Stripped before the empty test, so a blank line with a CRLF ending is skipped too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

fs::path WithExtension(const fs::path& Path, const std::string& Extension)
{
    fs::path result = Path;
    result.replace_extension(Extension);
    return result;
}

}  // namespace nb::scribe

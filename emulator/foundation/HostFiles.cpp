/*
 * Resolves hand-written file names against a real folder and writes files so that the target
 * changes only by a rename. ResolveInFolder walks a name part by part, and FindEntry picks the
 * entry on disk for each one, so a wrong letter case in any folder along the way is tolerated.
 */
#include "foundation/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace nb {

namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    // The parameters are unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may have.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

namespace {

// The entry of Folder whose name equals Part ignoring case; Part itself when none does.
fs::path FindEntry(const fs::path& Folder, const std::string& Part)
{
    std::error_code ec;
    // An exact match is tried first, so it wins where two entries differ only in case.
    if (fs::exists(Folder / Part, ec))
        return Folder / Part;
    // An error, such as a missing folder, ends the search quietly and the name is returned as
    // written.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameTextIgnoringCase(it->path().filename().string(), Part))
            return it->path();
    }
    return Folder / Part;
}

}  // namespace

std::optional<fs::path> ResolveInFolder(const fs::path& Folder, const std::string& Name)
{
    std::string name = Name;
    std::ranges::replace(name, '\\', '/');
    // A leading separator is relative too: the names were appended to a folder
    // path ending in a backslash. A drive letter is not.
    if (name.size() > 1 && name[1] == ':')
        return std::nullopt;
    fs::path result = Folder;
    size_t start = 0;
    // "\Tapes\a.bas" splits into an empty part, "Tapes" and "a.bas"; the empty one is skipped, so
    // the leading separator has no effect. Setting start past the end of the name finishes the
    // loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::nullopt;
        result = FindEntry(result, part);
    }
    return result;
}

void WriteFileAtomically(const fs::path& Path, std::span<const uint8_t> Bytes)
{
    fs::path temp = Path;
    // Staying in the same folder keeps the rename within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        // Closing flushes the buffer, so a late error such as a full disk shows in the test below,
        // before the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::runtime_error("Cannot write file " + Path.string());
        }
    }
    std::error_code ec;
    fs::rename(temp, Path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error("Cannot write file " + Path.string());
    }
}

void WriteFileAtomically(const fs::path& Path, const std::string& Text)
{
    WriteFileAtomically(Path, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

std::filesystem::path ExecutableFolder(const char* Argv0)
{
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return std::filesystem::absolute(Argv0, ec).parent_path();
}

}  // namespace nb

/*
 * Sorts a file into a kind by its lower-cased extension and its neighbours in the folder. The
 * tests run in a fixed order and the first that fits decides. TapeOf is a separate question,
 * answered from the folder's place under "Basic".
 */
#include "gui/DroppedFile.h"

#include "foundation/HostFiles.h"

#include <string>

namespace nb {

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(const fs::path& File)
{
    return LowerCase(File.extension().string());
}

bool HasSibling(const fs::path& File, const char* Extension)
{
    // With an error code the check does not throw; a file that cannot be examined counts as
    // absent.
    std::error_code ec;
    const auto sibling = ResolveInFolder(File.parent_path(), File.stem().string() + Extension);
    return sibling && fs::is_regular_file(*sibling, ec);
}

bool InTapeFolder(const fs::path& File)
{
    std::error_code ec;
    const auto list = ResolveInFolder(File.parent_path(), "_Dir.txt");
    return list && fs::is_regular_file(*list, ec);
}

}  // namespace

TDroppedKind DroppedFileKind(const fs::path& File)
{
    const std::string ext = LowerExtension(File);
    if (ext == ".ldr")
        return HasSibling(File, ".bin") ? TDroppedKind::BinaryPair : TDroppedKind::Unknown;
    if (ext == ".bin" && HasSibling(File, ".ldr"))
        return TDroppedKind::BinaryPair;
    if (ext == ".wav")
        return TDroppedKind::Recording;
    // A ".txt" in a tape folder is Cassette, since this test precedes the text one; a ".wav" there
    // is already a Recording.
    if (ext == ".bas" || ext == ".bin" || InTapeFolder(File))
        return TDroppedKind::Cassette;
    if (ext == ".txt" || ext == ".asc" || ext == ".lst")
        return TDroppedKind::Text;
    if (ext == ".dsk" || ext == ".img")
        return TDroppedKind::DiskImage;
    if (ext == ".gsym" || ext == ".sym")
        return TDroppedKind::Symbols;
    return TDroppedKind::Unknown;
}

std::string TapeOf(const fs::path& Home, const fs::path& File)
{
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(File, ec).parent_path();
    const auto basic = ResolveInFolder(Home, "Basic");
    if (!basic || !InTapeFolder(File))
        return {};
    // The tape folder must lie directly in "Basic": Basic/Games/PROG.BAS gives "Games", one level
    // deeper gives nothing.
    if (fs::weakly_canonical(*basic, ec) != folder.parent_path())
        return {};
    return folder.filename().string();
}

}  // namespace nb

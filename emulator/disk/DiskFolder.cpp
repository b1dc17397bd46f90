/*
 * Converts between a disk folder and a CP/M image, and decides file by file what goes back to the
 * host. PackFiles stores the folder's files through TDirectoryWriter and notes two hashes for
 * each: one of the host content, one of what the image reads back as. TDiskRecord carries that
 * list as text, and WriteBack compares against it: the image hash tells whether CP/M changed a
 * file, the host hash whether the host did. Together they choose between leaving, replacing,
 * saving aside and removing. UnpackFiles is the same write-back with an empty list, so each file
 * counts as new.
 */
#include "disk/DiskFolder.h"

#include "cop/CassetteName.h"
#include "foundation/HostFiles.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

namespace nb {

namespace fs = std::filesystem;

namespace {

constexpr int MaxUser = 15;
// Parse compares the whole first line with this, so a changed format needs a changed header for
// older records to be refused and not misread.
constexpr const char* RecordHeader = "nb-disk-record 1";

// The folder of User's files inside a disk folder.
std::string UserFolder(int User)
{
    return User == 0 ? std::string() : std::to_string(User);
}

std::string InUserFolder(int User, const std::string& Name)
{
    // The separator is a slash on all hosts, because IsUserPath looks for one when a record is
    // read back.
    return User == 0 ? Name : UserFolder(User) + "/" + Name;
}

// A host name as a message shows it: its control bytes as '?', so none reaches a terminal.
std::string Shown(std::string Name)
{
    // The parameter is unsigned because a plain char may be negative, and letters beyond ASCII
    // would then fall below 0x20 and turn into '?'.
    std::ranges::replace_if(
        Name, [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
    return Name;
}

bool Exists(const fs::path& Path)
{
    std::error_code ec;
    // Links are not followed, so a link that leads nowhere still occupies its name.
    return fs::exists(fs::symlink_status(Path, ec));
}

// The content of a host file that is a plain file (not a link), if any.
std::optional<std::vector<uint8_t>> PlainFileBytes(const fs::path& Path)
{
    std::error_code ec;
    // No value can mean absent, a link, another kind of entry or unreadable. A caller that must
    // tell absent from the rest asks Exists as well.
    if (!fs::is_regular_file(fs::symlink_status(Path, ec)))
        return std::nullopt;
    try {
        return ReadHostFile(Path);
    } catch (const TDiskError&) {
        return std::nullopt;
    }
}

// Name, or Name with "_1", "_2", ... before its type, whichever is not in Taken
// and is free in Folder or already holds Bytes (saved there by an earlier run
// of the same write-back).
std::string FreeName(const std::string& Name, const fs::path& Folder, const std::set<std::string>& Taken,
                     std::span<const uint8_t> Bytes)
{
    // The first dot splits the name: GAME.COM is followed by GAME_1.COM and GAME_2.COM. Without a
    // dot the whole name is the base.
    const auto dot = Name.find('.');
    const std::string base = Name.substr(0, dot);
    const std::string type = dot == std::string::npos ? std::string() : Name.substr(dot);
    std::string candidate = Name;
    for (int n = 1;; ++n) {
        // Names are compared in lower case, as a host file system may take GAME.COM and game.com
        // for one file.
        if (!Taken.contains(LowerCase(candidate))) {
            if (!Exists(Folder / candidate))
                return candidate;
            if (const auto current = PlainFileBytes(Folder / candidate); current && std::ranges::equal(*current, Bytes))
                return candidate;
        }
        candidate = base + "_" + std::to_string(n) + type;
    }
}

// Whether Path names a file of User's folder: "NAME" for user 0, "3/NAME" for user 3.
bool IsUserPath(int User, const std::string& Path)
{
    const std::string folder = UserFolder(User);
    // For user 3, "3/GAME.COM" passes this test and "GAME.COM" does not. What follows the folder
    // must then be a bare file name.
    if (User < 0 || User > MaxUser || (!folder.empty() && !Path.starts_with(folder + "/")))
        return false;
    return IsBareFileName(folder.empty() ? Path : Path.substr(folder.size() + 1));
}

// Saves Bytes as Relative in the disk folder Folder; a user's folder is made when missing and
// must be a folder of its own, never a link out of the disk.
void Save(const fs::path& Folder, const std::string& Relative, std::span<const uint8_t> Bytes)
{
    const fs::path path = Folder / Relative;
    if (path.parent_path() != Folder) {
        std::error_code ec;
        // The error is not looked at here: the check that follows catches a failed creation as
        // well as a link.
        fs::create_directory(path.parent_path(), ec);
        if (!fs::is_directory(fs::symlink_status(path.parent_path(), ec)))
            throw TDiskError("Cannot save " + path.string() + ": " + path.parent_path().string() +
                             " is no folder of the disk's own");
    }
    try {
        WriteFileAtomically(path, Bytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

std::string Hex(uint64_t Value)
{
    // A 64-bit value has at most 16 hex digits. No terminator is written, so the string is built
    // from the two ends.
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, Value, 16).ptr;
    return {text, end};
}

template <typename T>
bool ParseNumber(const std::string& Text, T& Value, int Base = 10)
{
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
    // The conversion stops at the first foreign character, so the end is checked too: "12x" would
    // otherwise pass as 12. An empty text fails.
    return ec == std::errc() && end == Text.data() + Text.size();
}

std::vector<std::string> SplitTabs(const std::string& Line)
{
    std::vector<std::string> fields;
    std::stringstream in(Line);
    // An empty field at the very end of a line is not returned and an empty line gives no fields;
    // Parse refuses both by the field count.
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

}  // namespace

uint64_t ContentHash(std::span<const uint8_t> Bytes)
{
    // Empty content hashes to this start value. The hashes are kept in record files, so another
    // algorithm would make files of existing records look changed.
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (uint8_t b : Bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

std::string TDiskRecord::Text() const
{
    std::string text = std::string(RecordHeader) + "\n";
    // The layout is stored as its number, so the order of the TDiskLayout values is part of the
    // file format.
    text += "layout\t" + std::to_string(static_cast<int>(Geometry.Layout)) + "\t" +
            std::to_string(Geometry.ImageSize) + "\n";
    for (const TPackedFile& f : Files)
        text += "file\t" + std::to_string(f.User) + "\t" + f.CpmName + "\t" + std::to_string(f.HostSize) + "\t" +
                Hex(f.HostHash) + "\t" + Hex(f.ImageHash) + "\t" + f.HostPath + "\n";
    return text;
}

// Reads strictly: one unknown or damaged line refuses the whole record. A partly read list would
// make packed files look new and erased ones go unnoticed.
std::optional<TDiskRecord> TDiskRecord::Parse(const std::string& Text)
{
    std::stringstream in(Text);
    std::string line;
    if (!std::getline(in, line) || line != RecordHeader)
        return std::nullopt;
    TDiskRecord record;
    bool layout = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() == 3 && f[0] == "layout") {
            int kind = 0;
            // dlDoubleShifted is the upper bound, so a layout with a higher number needs this
            // check extended.
            if (!ParseNumber(f[1], kind) || kind < 0 || kind > static_cast<int>(TDiskLayout::dlDoubleShifted) ||
                !ParseNumber(f[2], record.Geometry.ImageSize))
                return std::nullopt;
            record.Geometry.Layout = static_cast<TDiskLayout>(kind);
            layout = true;
        } else if (f.size() == 7 && f[0] == "file") {
            TPackedFile file;
            // The path is checked because WriteBack later writes to and removes files at it, and
            // it must stay in its user's folder.
            if (!ParseNumber(f[1], file.User) || !ParseNumber(f[3], file.HostSize) ||
                !ParseNumber(f[4], file.HostHash, 16) || !ParseNumber(f[5], file.ImageHash, 16) ||
                !IsUserPath(file.User, f[6]))
                return std::nullopt;
            file.CpmName = f[2];
            file.HostPath = f[6];
            record.Files.push_back(std::move(file));
        } else {
            return std::nullopt;
        }
    }
    // The layout line may stand anywhere after the header, but a record without it is refused, as
    // the image could not be read reliably.
    if (!layout)
        return std::nullopt;
    return record;
}

std::vector<std::string> ListPlainFiles(const fs::path& Folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder, ec))
        if (entry.is_regular_file(ec) && !IsSaveTemporaryName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    if (ec)
        throw TDiskError("Cannot list the disk folder " + Folder.string());
    // A directory listing comes in no defined order.
    std::ranges::sort(names);
    return names;
}

std::string HostName(const TDiskFile& File)
{
    std::string name = SafeCassetteName(File.Name);
    if (name.empty())
        name = "NONAME";
    const std::string type = SafeCassetteName(File.Type);
    return type.empty() ? name : name + "." + type;
}

std::vector<uint8_t> ReadHostFile(const fs::path& File)
{
    try {
        return ReadWholeFile(File, DriveBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

TFileStart ReadImageFile(const fs::path& File)
{
    try {
        // Unlike ReadHostFile this asks for the start of the file, so an image longer than a drive
        // can still be used, with its full size reported beside the bytes.
        return ReadFileStart(File, DriveBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

std::vector<uint8_t> ReadSystemTracks(const fs::path& File)
{
    TFileStart start;
    try {
        start = ReadFileStart(File, SystemBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    // A short file is refused, as the rest of the system tracks would be missing from each disk
    // built on it.
    if (start.Bytes.size() < SystemBytes)
        throw TDiskError(File.string() + " holds " + std::to_string(start.Bytes.size()) +
                         " bytes; system tracks need 10240");
    // The move is written out because a member of a local variable is not moved on return by
    // itself.
    return std::move(start.Bytes);
}

TDriveBuffer NewDriveBuffer(std::span<const uint8_t> Bytes)
{
    // Shorter input leaves the rest at the fill value and longer input is cut: 10,240 bytes of
    // system tracks leave 808,961 filled bytes, the extra last one included.
    TDriveBuffer buffer(DriveBytes + 1, Unused);
    std::ranges::copy(Bytes.first(std::min<size_t>(Bytes.size(), DriveBytes)), buffer.begin());
    return buffer;
}

TPackResult PackFiles(TDriveBuffer& Buffer, const fs::path& Folder)
{
    TPackResult result;
    TDirectoryWriter writer(Buffer);
    // Users go in ascending order and names sorted within each, so the same folder packs the same
    // way each time and earlier files get the space first.
    for (int user = 0; user <= MaxUser; ++user) {
        const fs::path folder = user == 0 ? Folder : Folder / UserFolder(user);
        std::error_code ec;
        // A user's folder that is missing or is a link is passed over without a report. User 0 is
        // exempt, being the disk folder itself.
        if (user != 0 && !fs::is_directory(fs::symlink_status(folder, ec)))
            continue;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            entries.push_back(entry.path());
        // A folder that cannot be listed stops the packing, as it would otherwise pass for an
        // empty one.
        if (ec)
            throw TDiskError("Cannot list the disk folder " + folder.string());
        std::ranges::sort(entries);
        for (const fs::path& path : entries) {
            const std::string name = path.filename().string();
            const std::string shown = InUserFolder(user, name);
            const fs::file_status status = fs::symlink_status(path, ec);
            // Dot files and subfolders are skipped without a report; other entries that cannot be
            // stored are listed in LeftOut with a reason.
            if (name.starts_with('.') || fs::is_directory(status))
                continue;
            std::string reason;
            std::vector<uint8_t> bytes;
            if (fs::is_symlink(status))
                reason = "a link, not a file (a link is never replaced by a copy)";
            else if (!fs::is_regular_file(status))
                reason = "not a plain file";
            else if (const auto size = fs::file_size(path, ec); ec)
                reason = "cannot be read";
            else if (reason = writer.Refusal(name, static_cast<int64_t>(size), user); reason.empty()) {
                // Refusal was asked with the size alone, so a file it turns down is not read at
                // all. AddHostFile can still give a reason of its own.
                try {
                    bytes = ReadHostFile(path);
                    reason = writer.AddHostFile(name, bytes, user);
                } catch (const TDiskError&) {
                    reason = "cannot be read";
                }
            }
            if (!reason.empty()) {
                result.LeftOut.push_back(Shown(shown) + ": " + reason);
                continue;
            }
            const std::string entry = TDirectoryWriter::EntryName(name);
            // Cuts trailing blanks. For a text of blanks alone the search gives npos, and adding 1
            // wraps to 0, which yields an empty string.
            auto trim = [](std::string Text) { return Text.substr(0, Text.find_last_not_of(' ') + 1); };
            const std::string type = trim(entry.substr(8));
            // The entry "GAME    COM" becomes "GAME.COM", the form WriteBack looks files up by.
            // The image hash is 0 until the loop below fills it in.
            result.Stored.push_back({user, trim(entry.substr(0, 8)) + (type.empty() ? "" : "." + type), shown,
                                     static_cast<int64_t>(bytes.size()), ContentHash(bytes), 0});
        }
    }
    // What each file reads as from the image, for telling later whether CP/M changed it.
    const TDiskGeometry geometry;
    // CP/M counts file lengths in 128-byte records, so a file can read back longer than it was on
    // the host; the host hash would not do for this comparison.
    for (const TDiskFile& file : ReadDirectory(Buffer, geometry, true))
        for (TPackedFile& packed : result.Stored)
            if (packed.User == file.User && packed.CpmName == file.CpmName())
                packed.ImageHash = ContentHash(ReadDiskFile(Buffer, geometry, file));
    return result;
}

TWriteBackResult WriteBack(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                           const std::vector<TPackedFile>& Packed, const fs::path& Folder)
{
    // The directory is read before the folder is touched, so an image that cannot be read throws
    // with the folder unchanged.
    const std::vector<TDiskFile> files = ReadDirectory(Buffer, Geometry, true);
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec)
        throw TDiskError("Cannot create the disk folder " + Folder.string());

    // The user number is part of the key, as two users can each have a file of the same name. The
    // pointers lead into Packed, which outlives the map.
    std::map<std::pair<int, std::string>, const TPackedFile*> packed;
    for (const TPackedFile& file : Packed)
        packed[{file.User, file.CpmName}] = &file;
    std::set<std::pair<int, std::string>> present;
    std::map<int, std::set<std::string>> taken;  // names given in this write-back, per user
    TWriteBackResult result;

    // CP/M's version under a free name beside Name in the user's folder.
    auto saveAside = [&](int User, const std::string& Name, std::span<const uint8_t> Bytes) {
        const fs::path folder = User == 0 ? Folder : Folder / UserFolder(User);
        const std::string free = FreeName(Name, folder, taken[User], Bytes);
        taken[User].insert(LowerCase(free));
        // FreeName may return an existing file with the same bytes. It is then neither saved again
        // nor listed as written.
        if (!Exists(folder / free)) {
            Save(Folder, InUserFolder(User, free), Bytes);
            result.Written.push_back(InUserFolder(User, free));
        }
        return InUserFolder(User, free);
    };

    for (const TDiskFile& file : files) {
        const std::pair key{file.User, file.CpmName()};
        present.insert(key);
        const std::vector<uint8_t> raw = ReadDiskFile(Buffer, Geometry, file);
        const auto it = packed.find(key);
        // The raw bytes are for the comparison with the image hash, and the cut ones are what the
        // host gets.
        const std::vector<uint8_t> bytes = CutTextPadding(raw);
        if (it != packed.end() && ContentHash(raw) == it->second->ImageHash) {
            // Never touched: left alone, unless the host lost it meanwhile.
            if (const fs::path target = Folder / it->second->HostPath; !Exists(target)) {
                Save(Folder, it->second->HostPath, bytes);
                result.Written.push_back(it->second->HostPath);
            }
            continue;
        }
        if (it != packed.end()) {
            const TPackedFile& was = *it->second;
            const fs::path target = Folder / was.HostPath;
            const auto current = PlainFileBytes(target);
            if (current && *current == bytes)
                continue;  // written back before
            // A readable file is unchanged when size and hash match, and one that is gone counts
            // as unchanged, so CP/M's version takes its place. A link or an unreadable file counts
            // as changed and is not overwritten.
            const bool unchangedOnHost =
                current ? current->size() == static_cast<size_t>(was.HostSize) && ContentHash(*current) == was.HostHash
                        : !Exists(target);
            if (unchangedOnHost) {
                Save(Folder, was.HostPath, bytes);
                result.Written.push_back(was.HostPath);
            } else {
                // saveAside puts the user's folder in front again, so just the file name is
                // passed: "3/GAME.COM" goes in as "GAME.COM" and comes out as "3/GAME_1.COM" if
                // that name is free.
                const std::string aside = saveAside(file.User, fs::path(was.HostPath).filename().string(), bytes);
                result.Notes.push_back(was.HostPath + " changed on the host while its disk was in a drive; "
                                                      "CP/M's version is " +
                                       aside);
            }
            continue;
        }
        const std::string name = HostName(file);
        const fs::path folder = file.User == 0 ? Folder : Folder / UserFolder(file.User);
        // A name already given out in this run belongs to another CP/M file, so an equal host file
        // under it does not count as this one's copy.
        if (!taken[file.User].contains(LowerCase(name))) {
            if (const auto current = PlainFileBytes(folder / name); current && *current == bytes) {
                taken[file.User].insert(LowerCase(name));
                continue;  // written back before
            }
        }
        // A host file of the same name with other content is kept, and CP/M's new file gets a
        // numbered name beside it.
        saveAside(file.User, name, bytes);
    }

    // Removal comes after all saves. A file CP/M renamed appears as one new and one erased file,
    // so a failed save throws while the old one is still there.
    for (const TPackedFile& was : Packed) {
        if (present.contains({was.User, was.CpmName}))
            continue;
        // Erased by CP/M: removed unless the host changed it meanwhile.
        const fs::path target = Folder / was.HostPath;
        const auto current = PlainFileBytes(target);
        // Already gone, a link or unreadable: left as it is, without a note.
        if (!current)
            continue;
        if (current->size() == static_cast<size_t>(was.HostSize) && ContentHash(*current) == was.HostHash) {
            // A result of false without an error means the file had vanished in the meantime,
            // which is as good as removed.
            if (!fs::remove(target, ec) && ec)
                throw TDiskError("Cannot remove " + target.string() + ", which CP/M erased");
            result.Removed.push_back(was.HostPath);
        } else {
            result.Notes.push_back(was.HostPath + " was erased by CP/M but changed on the host; it is kept");
        }
    }
    return result;
}

std::vector<std::string> UnpackFiles(const TDriveBuffer& Buffer, const TDiskGeometry& Geometry,
                                     const fs::path& Folder, bool AllowEmpty)
{
    // Called for its exception alone: WriteBack reads the directory with empty ones allowed, so
    // the caller's stricter choice has to be applied here, before the folder is created.
    ReadDirectory(Buffer, Geometry, AllowEmpty);
    return WriteBack(Buffer, Geometry, {}, Folder).Written;
}

}  // namespace nb

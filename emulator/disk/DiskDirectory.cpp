/*
 * Builds and reads CP/M directories inside a disk image held in memory. For writing,
 * TDirectoryWriter checks a host file with Refusal, copies its bytes to the next free blocks and
 * then adds the directory entries that list them; its block, entry and name records carry over
 * between files. For reading, ReadDirectory gathers the entries of each file into one block list,
 * which ReadDiskFile follows to fetch the bytes. IsText decides both whether a stored file is
 * padded with 1Ah and whether CutTextPadding may remove that padding.
 */
#include "disk/DiskDirectory.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

namespace nb {

namespace {

constexpr int64_t PackBlockSize = 4096;
constexpr int BlocksPerEntry = 16;
// One entry covers 16 x 4096 = 65536 bytes, which is four 16 KB extents or 512 records.
constexpr int64_t EntrySpan = BlocksPerEntry * PackBlockSize;
constexpr int Record = 128;

std::string Upper(std::string Text)
{
    for (char& c : Text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Text;
}

// Name or type bytes of an entry: attribute bits (bit 7) cleared, spaces trimmed.
std::string EntryText(std::span<const uint8_t> Bytes)
{
    std::string text;
    for (uint8_t b : Bytes)
        text += static_cast<char>(b & 0x7F);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

TDirectoryWriter::TDirectoryWriter(std::span<uint8_t> Buffer)
    : FBuffer(Buffer)
{
    const TDiskParameters dpb = ReadDiskParameters(Buffer.first(SystemBytes));
    if (dpb.BlockSize() != PackBlockSize)
        throw TDiskError("The system tracks give no 4 KB blocks (block shift " + std::to_string(dpb.Bsh) +
                         ", block mask " + std::to_string(dpb.Blm) + "): a disk cannot be packed with them");
    const int blocksInBuffer = static_cast<int>((DriveBytes - FGeometry.DirectoryOffset()) / PackBlockSize);
    // The smaller count wins, so a block number stays within both the disk parameters and the
    // buffer.
    FBlockCount = std::min(dpb.BlockCount(), blocksInBuffer);
}

std::string TDirectoryWriter::EntryName(const std::string& HostName)
{
    const std::string upper = Upper(HostName);
    const auto dot = upper.find('.');
    std::string name = upper.substr(0, dot).substr(0, 8);
    std::string type = dot == std::string::npos ? std::string() : upper.substr(dot + 1).substr(0, 3);
    // The type is already cut to three characters here, so "letter.cpm" and "letter.cpmx" both
    // become "LETTER  COM".
    if (type == "CPM")
        type = "COM";
    name.resize(8, ' ');
    type.resize(3, ' ');
    return name + type;
}

int TDirectoryWriter::EntriesFor(int64_t Size)
{
    // Rounds up, with at least one entry so that an empty file still appears in the directory:
    // 65536 bytes need one entry, 65537 need two.
    return std::max<int>(1, static_cast<int>((Size + EntrySpan - 1) / EntrySpan));
}

int TDirectoryWriter::BlocksFor(int64_t Size) const
{
    return static_cast<int>((Size + PackBlockSize - 1) / PackBlockSize);
}

bool TDirectoryWriter::IsCpmEntryName(const std::string& EntryName)
{
    if (EntryName.starts_with(' '))
        return false;
    // Printable ASCII that the command line does not take as a separator or
    // a wildcard; spaces only as the padding at the end of name and type.
    const std::string_view forbidden = "<>.,;:=?*[]|/\\\"";
    for (size_t i = 0; i < EntryName.size(); ++i) {
        const auto c = static_cast<unsigned char>(EntryName[i]);
        if (c == ' ') {
            // A space passes only if the rest of its field is blank too. "AB      TXT" is
            // accepted, as the next other character is at 8, where the type starts; "A B     TXT"
            // is refused, as one follows at 2.
            const size_t end = i < 8 ? 8 : 11;
            if (EntryName.find_first_not_of(' ', i) < end)
                return false;
            continue;
        }
        if (c < 0x21 || c > 0x7E || forbidden.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

std::string TDirectoryWriter::Refusal(const std::string& HostName, int64_t Size, int User) const
{
    const std::string entryName = EntryName(HostName);
    // The whole host name is searched, because EntryName may cut off a control character that
    // IsCpmEntryName would then not see.
    const bool control = std::ranges::any_of(HostName, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control || !IsCpmEntryName(entryName))
        return "no CP/M name can be made of it (CP/M names are ASCII letters, digits and a few signs)";
    // The user number is part of the key, so two users may each have a file of the same name.
    if (FNames.contains(std::to_string(User) + ":" + entryName))
        return "another file has the same CP/M name";
    if (FEntries + EntriesFor(Size) > DirEntries)
        return "the directory is full (128 entries)";
    if (FNextBlock + BlocksFor(Size) > FBlockCount || FGeometry.BlockOffset(FNextBlock) + Size > DriveBytes)
        return "the disk is full";
    return {};
}

std::string TDirectoryWriter::AddHostFile(const std::string& HostName, std::span<const uint8_t> Bytes, int User)
{
    const auto size = static_cast<int64_t>(Bytes.size());
    // All checks are made before the first write, so a refused file leaves the buffer and the
    // counters as they were.
    if (std::string why = Refusal(HostName, size, User); !why.empty())
        return why;
    const std::string entryName = EntryName(HostName);

    const auto at = FBuffer.begin() + FGeometry.BlockOffset(FNextBlock);
    std::ranges::copy(Bytes, at);
    if (IsText(Bytes) && size % Record != 0)
        std::fill(at + size, at + (size + Record - 1) / Record * Record, uint8_t{0x1A});
    // Each pass writes one entry. EX holds the number of its last 16 KB extent and RC the records
    // in that extent. For 70000 bytes the first pass has f = 512, giving EX 3, RC 128 and c = 4;
    // the remaining 4464 bytes make f = 35, giving EX 4, RC 35.
    int64_t remaining = size;
    int c = 0;  // extent base
    do {
        const int64_t d = std::min(remaining, EntrySpan);
        const int f = static_cast<int>((d + Record - 1) / Record);
        int ex = c;
        int rc = f;
        if (f > Record) {
            // A remainder of 0 means that the last extent is full, so RC is 128 rather than 0 and
            // EX goes back by one.
            const int g = f % Record;
            rc = g != 0 ? g : Record;
            ex = c + f / Record - (g != 0 ? 0 : 1);
            c = ex + 1;
        }
        const auto entry = FBuffer.subspan(FGeometry.DirectoryOffset() + FEntries * DirEntryBytes, DirEntryBytes);
        std::ranges::fill(entry, 0);
        entry[0] = static_cast<uint8_t>(User);
        std::ranges::copy(entryName, entry.begin() + 1);
        entry[12] = static_cast<uint8_t>(ex);
        entry[15] = static_cast<uint8_t>(rc);
        // d is at most 65536, so at most 16 numbers are written and they stay inside the entry.
        // The drive's 819200 bytes hold no more than 200 blocks of 4 KB, so a number fits in one
        // byte.
        for (int i = 0; i < BlocksFor(d); ++i)
            entry[16 + i] = static_cast<uint8_t>(FNextBlock++);
        ++FEntries;
        remaining -= d;
    } while (remaining > 0);
    FNames.insert(std::to_string(User) + ":" + entryName);
    return {};
}

std::vector<TDiskFile> ReadDirectory(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                     bool AllowEmpty)
{
    struct TExtent {
        int Number;
        int Records;
        std::span<const uint8_t> Blocks;
    };
    std::vector<TDiskFile> files;
    std::map<std::tuple<int, std::string, std::string>, std::vector<TExtent>> extents;
    const int64_t directory = Geometry.BlockOffset(0);
    bool firstUsed = true;
    for (int i = 0; i < DirEntries; ++i) {
        const int64_t at = directory + int64_t(i) * DirEntryBytes;
        // An image cut short ends the scan at the last whole entry.
        if (at + DirEntryBytes > std::min<int64_t>(static_cast<int64_t>(Buffer.size()), DriveBytes))
            break;
        const auto entry = Buffer.subspan(at, DirEntryBytes);
        const int user = entry[0];
        if (user == Unused)
            continue;
        // The first entry in use tells whether this is a directory at all.
        if (firstUsed && ((user > 15 && user != 0x20) || entry[1] == 0))
            throw TInvalidImage();
        firstUsed = false;
        if (user > 15)  // labels and time stamps of later CP/M versions
            continue;
        const std::string name = EntryText(entry.subspan(1, 8));
        const std::string type = EntryText(entry.subspan(9, 3));
        auto& list = extents[{user, name, type}];
        // An empty list means that this user, name and type are new, so files keeps the order in
        // which they first appear in the directory.
        if (list.empty()) {
            TDiskFile& file = files.emplace_back();
            file.User = user;
            file.Name = name;
            file.Type = type;
        }
        // The extent number takes its low five bits from EX and the higher ones from S2: EX 3 with
        // S2 1 is extent 35. The record count is capped at the 128 an extent can hold.
        list.push_back({(entry[12] & 0x1F) + 32 * (entry[14] & 0x3F), std::min<int>(entry[15], Record),
                        entry.subspan(16, 16)});
    }
    if (files.empty() && !AllowEmpty)
        throw TInvalidImage();

    // An entry's 16 blocks hold this many extents of 16 KB; a file written at random may skip
    // whole entries and blocks, which stay holes at their place in the file.
    const int64_t extentsPerEntry = std::max<int64_t>(1, 16 * Geometry.BlockSize() / (Record * Record));
    for (TDiskFile& file : files) {
        auto& list = extents[{file.User, file.Name, file.Type}];
        // Sorting puts the highest extent at the back, where the size is taken from. Entries with
        // equal numbers keep their directory order, so the later one's blocks replace the earlier
        // one's.
        std::ranges::stable_sort(list, {}, &TExtent::Number);
        for (const TExtent& e : list) {
            // With four extents per entry, extents 4 to 7 all give 1 x 16, so their blocks start
            // at place 16 even when the entry for extents 0 to 3 is absent.
            const size_t first = static_cast<size_t>(e.Number / extentsPerEntry) * 16;
            for (size_t k = 0; k < e.Blocks.size(); ++k) {
                if (e.Blocks[k] == 0)
                    continue;
                if (file.Blocks.size() <= first + k)
                    file.Blocks.resize(first + k + 1, 0);
                file.Blocks[first + k] = e.Blocks[k];
            }
        }
        file.Extents = static_cast<int>(list.size());
        // Extent 4 with 35 records gives (4 x 128 + 35) x 128 = 70016 bytes. Sizes are whole
        // records, so a file stored with 70000 bytes reads back 16 longer until its padding is
        // cut.
        file.Size = (int64_t(list.back().Number) * Record + list.back().Records) * Record;
    }
    return files;
}

std::vector<uint8_t> ReadDiskFile(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                  const TDiskFile& File)
{
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(Buffer.size()), DriveBytes);
    std::vector<uint8_t> bytes;
    for (int block : File.Blocks) {
        const int64_t want = File.Size - static_cast<int64_t>(bytes.size());
        if (want <= 0)
            break;
        // The last block is taken only as far as the file's size reaches.
        const int64_t n = std::min(want, Geometry.BlockSize());
        if (block == 0) {  // never written: reads as zeros
            bytes.resize(bytes.size() + static_cast<size_t>(n), 0);
            continue;
        }
        const int64_t at = Geometry.BlockOffset(block);
        if (at + n > end)
            break;
        bytes.insert(bytes.end(), Buffer.begin() + at, Buffer.begin() + at + n);
    }
    return bytes;
}

bool IsText(std::span<const uint8_t> Bytes)
{
    return !Bytes.empty() && std::ranges::all_of(Bytes, [](uint8_t b) {
        // 1Ah itself does not count as text, so a file that contains it gets no padding from
        // AddHostFile, and in a padded file the first 1Ah is where the text ended.
        return (b >= 0x20 && b != 0x7F) || b == '\t' || b == '\n' || b == '\f' || b == '\r';
    });
}

std::vector<uint8_t> CutTextPadding(std::vector<uint8_t> Bytes)
{
    const auto end = std::ranges::find(Bytes, uint8_t{0x1A});
    const auto at = static_cast<size_t>(end - Bytes.begin());
    // The last record starts at (size - 1) / 128 x 128: for 256 bytes that is 128, so a 1Ah at 130
    // qualifies and one at 100 does not. Empty input returns at the first test, before size - 1
    // could wrap.
    if (end == Bytes.end() || at < (Bytes.size() - 1) / Record * Record)
        return Bytes;
    if (IsText(std::span(Bytes).first(at)))
        Bytes.resize(at);
    return Bytes;
}

}  // namespace nb

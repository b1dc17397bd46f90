/*
 * Packs a machine state, its thumbnail and a few facts into one file and unpacks them again. The
 * file is a text header of "key value" lines closed by an empty line, then the compressed
 * thumbnail, then the compressed state. Reading passes through ReadHeader, CheckedLayout and
 * Decoded, so lengths are checked before anything is unpacked, and for a whole file the checksum
 * as well. Compress and Decompress also serve the rewind ring.
 */
#include "state/StateFile.h"

#include "foundation/HostFiles.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace nb {

namespace {

constexpr std::string_view Magic = "NewBrain machine state";
// The closing empty line must lie within this many bytes; ReadHeader looks no further.
constexpr size_t MaxHeader = 4096;
// The biggest state a machine can make (257 pages and two drives) with room to spare.
constexpr uint64_t MaxStateBytes = 64ull << 20;

// Continues a running checksum: start with 0 and pass each result into the next call, and the
// pieces count as one block.
uint32_t Crc(uint32_t Crc, std::span<const uint8_t> Bytes)
{
    return static_cast<uint32_t>(crc32(Crc, Bytes.data(), static_cast<uInt>(Bytes.size())));
}

// Only a view: Text must outlive the result.
std::span<const uint8_t> AsBytes(std::string_view Text)
{
    return {reinterpret_cast<const uint8_t*>(Text.data()), Text.size()};
}

std::string Hex(uint64_t Value, int Digits)
{
    // Room for the 16 digits of a 64-bit value and the closing zero. Hex(0x1A2B, 8) gives
    // "00001a2b".
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", Digits, static_cast<unsigned long long>(Value));
    return text;
}

// Three bytes a pixel, highest colour first, without the top byte: 0x00FF8040 becomes FF 80 40.
// Decoded puts them together the same way.
std::vector<uint8_t> PixelBytes(const TStateThumbnail& T)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(T.Pixels.size() * 3);
    for (uint32_t p : T.Pixels) {
        bytes.push_back(static_cast<uint8_t>(p >> 16));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
        bytes.push_back(static_cast<uint8_t>(p));
    }
    return bytes;
}

// The header's lines, split at their first space.
struct THeader {
    std::vector<std::pair<std::string, std::string>> Lines;
    size_t Length = 0;   // through the empty line
    size_t CheckAt = 0;  // where the check line starts
    // Just past the check line's newline; 0 means that no check line was found.
    size_t CheckEnd = 0;

    std::optional<std::string> Value(std::string_view Key) const
    {
        // With a repeated key the first line wins.
        for (const auto& [key, value] : Lines)
            if (key == Key)
                return value;
        return std::nullopt;
    }
};

TStateError Damaged()
{
    return TStateError("The state file is damaged (its header cannot be read).");
}

// Splits the header into lines and notes where the body starts and where the check line lies. All
// offsets count from the start of Bytes. The first line passes through the loop like the others
// and ends up as an ordinary entry.
THeader ReadHeader(std::span<const uint8_t> Bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(Bytes.data()), std::min(Bytes.size(), MaxHeader));
    if (!text.starts_with(std::string(Magic) + "\n"))
        throw TStateError("This is no NewBrain state file.");
    THeader header;
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            throw TStateError("The state file is cut short (its header does not end).");
        const std::string_view line = text.substr(at, end - at);
        if (line.empty()) {
            header.Length = end + 1;
            return header;
        }
        const size_t space = line.find(' ');
        // Without a space, substr takes the whole line as key and the value is left empty.
        const std::string key(line.substr(0, space));
        if (key == "check") {
            header.CheckAt = at;
            header.CheckEnd = end + 1;
        }
        header.Lines.emplace_back(key, space == std::string_view::npos ? "" : std::string(line.substr(space + 1)));
        at = end + 1;
    }
}

// Reads exactly Count numbers separated by spaces and refuses everything else. For a count of 1,
// "12" passes, while "12x" leaves the x unread and "12 13" leaves the 13, and both count as
// damage.
std::vector<uint64_t> Numbers(const THeader& Header, std::string_view Key, size_t Count, int Base = 10)
{
    const auto value = Header.Value(Key);
    if (!value)
        throw Damaged();
    std::vector<uint64_t> numbers;
    const char* at = value->data();
    const char* end = value->data() + value->size();
    while (at < end && numbers.size() < Count) {
        uint64_t n = 0;
        const auto [next, ec] = std::from_chars(at, end, n, Base);
        if (ec != std::errc())
            throw Damaged();
        numbers.push_back(n);
        at = next;
        while (at < end && *at == ' ')
            ++at;
    }
    if (numbers.size() != Count || at != end)
        throw Damaged();
    return numbers;
}

struct TLayout {
    THeader Header;
    // The Packed sizes are byte counts in the file; StateSize is the length after unpacking.
    uint64_t ThumbWidth = 0, ThumbHeight = 0, ThumbPacked = 0;
    uint64_t StateSize = 0, StatePacked = 0;
};

// Checks the format, the header's fields and the length; the checksum too when Whole.
TLayout CheckedLayout(std::span<const uint8_t> Bytes, bool Whole)
{
    TLayout l{ReadHeader(Bytes)};
    // Checked before the other fields, so a file of a newer format gets the message about its
    // version even if its other lines have changed.
    const uint64_t format = Numbers(l.Header, "format", 1)[0];
    if (format > TStateFile::CurrentFormat)
        throw TStateError("The state file was saved by a newer version of the emulator (format " +
                          std::to_string(format) + "; this version reads format " +
                          std::to_string(TStateFile::CurrentFormat) + " and older).");
    if (format < 1)
        throw Damaged();
    const auto thumb = Numbers(l.Header, "thumbnail", 3);
    const auto state = Numbers(l.Header, "state", 2);
    l.ThumbWidth = thumb[0];
    l.ThumbHeight = thumb[1];
    l.ThumbPacked = thumb[2];
    l.StateSize = state[0];
    l.StatePacked = state[1];
    // These limits come before the sum below and before any buffer is made: the sum cannot
    // overflow, and the thumbnail unpacks to at most 1024 * 1024 * 3 bytes.
    if (l.ThumbWidth > 1024 || l.ThumbHeight > 1024 || l.StateSize > MaxStateBytes || l.StatePacked > MaxStateBytes ||
        l.ThumbPacked > MaxStateBytes || !l.Header.CheckEnd)
        throw Damaged();
    // Without Whole, Bytes may be just the front of a file, as long as it reaches the end of the
    // thumbnail.
    const uint64_t length = l.Header.Length + l.ThumbPacked + (Whole ? l.StatePacked : 0);
    if (Bytes.size() < length)
        throw TStateError("The state file is cut short (" + std::to_string(Bytes.size()) + " bytes of " +
                          std::to_string(l.Header.Length + l.ThumbPacked + l.StatePacked) + ").");
    if (Whole) {
        if (Bytes.size() > length)
            throw TStateError("The state file is damaged (it has bytes after its end).");
        // Covers every byte but the check line, which cannot contain its own sum. EncodeStateFile
        // must add up the same bytes in the same order.
        uint32_t crc = Crc(0, Bytes.first(l.Header.CheckAt));
        crc = Crc(crc, Bytes.subspan(l.Header.CheckEnd));
        // Compared as text, so the line must have eight digits in lower case, as Hex writes them.
        if (Hex(crc, 8) != l.Header.Value("check"))
            throw TStateError("The state file is damaged (its checksum does not match its contents).");
    }
    return l;
}

TStateFile Decoded(std::span<const uint8_t> Bytes, bool Whole)
{
    const TLayout l = CheckedLayout(Bytes, Whole);
    TStateFile file;
    file.Machine = l.Header.Value("machine").value_or("");
    file.RomSetHash = Numbers(l.Header, "roms", 1, 16)[0];
    const auto body = Bytes.subspan(l.Header.Length);
    // The size follows from the dimensions, so a block that unpacks to another length is refused.
    const auto pixels = Decompress(body.first(l.ThumbPacked), l.ThumbWidth * l.ThumbHeight * 3);
    file.Thumbnail.Width = static_cast<int>(l.ThumbWidth);
    file.Thumbnail.Height = static_cast<int>(l.ThumbHeight);
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        file.Thumbnail.Pixels.push_back(static_cast<uint32_t>(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]));
    // When only the header is wanted, State stays empty.
    if (Whole)
        file.State = Decompress(body.subspan(l.ThumbPacked, l.StatePacked), l.StateSize);
    return file;
}

}  // namespace

// Averages blocks of Step by Step pixels for each colour. The size rounds up and blocks at the
// right and bottom edge may be smaller: a width of 10 with Step 4 gives (10 + 3) / 4 = 3 columns,
// the last averaging 2 pixels across. Step must be above zero and Pixels must hold Width * Height
// values.
TStateThumbnail TStateThumbnail::Shrunk(std::span<const uint32_t> Pixels, int Width, int Height, int Step)
{
    TStateThumbnail t;
    t.Width = (Width + Step - 1) / Step;
    t.Height = (Height + Step - 1) / Step;
    for (int y = 0; y < Height; y += Step) {
        for (int x = 0; x < Width; x += Step) {
            uint32_t sum[3] = {0, 0, 0};
            uint32_t count = 0;
            for (int by = y; by < std::min(y + Step, Height); ++by) {
                for (int bx = x; bx < std::min(x + Step, Width); ++bx) {
                    const uint32_t p = Pixels[static_cast<size_t>(by) * static_cast<size_t>(Width) + static_cast<size_t>(bx)];
                    sum[0] += p >> 16 & 0xFF;
                    sum[1] += p >> 8 & 0xFF;
                    sum[2] += p & 0xFF;
                    ++count;
                }
            }
            // A block holds at least the pixel at x, y, so count is never zero. The division
            // rounds down.
            t.Pixels.push_back((sum[0] / count) << 16 | (sum[1] / count) << 8 | sum[2] / count);
        }
    }
    return t;
}

std::vector<uint8_t> Compress(std::span<const uint8_t> Bytes, int Level)
{
    // The worst case for this length. compress2 then sets size to the bytes really used.
    uLongf size = compressBound(static_cast<uLong>(Bytes.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, Bytes.data(), static_cast<uLong>(Bytes.size()), Level) != Z_OK)
        throw TStateError("The state cannot be compressed.");
    packed.resize(size);
    // Gives the unused worst-case room back, which matters for the ring, where many blocks are
    // held at once.
    packed.shrink_to_fit();
    return packed;
}

// Size must be the exact original length: longer data makes uncompress fail, and shorter data is
// caught by comparing size afterwards.
std::vector<uint8_t> Decompress(std::span<const uint8_t> Bytes, size_t Size)
{
    std::vector<uint8_t> bytes(Size);
    uLongf size = static_cast<uLongf>(Size);
    if (uncompress(bytes.data(), &size, Bytes.data(), static_cast<uLong>(Bytes.size())) != Z_OK || size != Size)
        throw TStateError("The state file is damaged (a compressed block does not unpack).");
    return bytes;
}

std::vector<uint8_t> EncodeStateFile(const TStateFile& File)
{
    // Both blocks are packed first because the header states their compressed lengths.
    const auto thumb = Compress(PixelBytes(File.Thumbnail), 9);
    const auto state = Compress(File.State, 6);
    std::string machine = File.Machine;
    // A newline in the description would start a new header line, or end the header if two came
    // together.
    std::erase(machine, '\n');
    const std::string head = std::string(Magic) + "\nformat " + std::to_string(TStateFile::CurrentFormat) +
                             "\nmachine " + machine + "\nroms " + Hex(File.RomSetHash, 16) + "\nthumbnail " +
                             std::to_string(File.Thumbnail.Width) + " " + std::to_string(File.Thumbnail.Height) +
                             " " + std::to_string(thumb.size()) + "\nstate " + std::to_string(File.State.size()) +
                             " " + std::to_string(state.size()) + "\n";
    uint32_t crc = Crc(0, AsBytes(head));
    // This newline stands for the empty line that closes the header. The check line is put in
    // before it afterwards and is left out of the sum.
    crc = Crc(crc, AsBytes("\n"));
    crc = Crc(crc, thumb);
    crc = Crc(crc, state);
    const std::string header = head + "check " + Hex(crc, 8) + "\n\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), thumb.begin(), thumb.end());
    bytes.insert(bytes.end(), state.begin(), state.end());
    return bytes;
}

TStateFile DecodeStateFile(std::span<const uint8_t> Bytes)
{
    return Decoded(Bytes, true);
}

// For a quick look at a file: it needs the bytes up to the end of the thumbnail, and the checksum
// is not tested.
TStateFile DecodeStateHeader(std::span<const uint8_t> Bytes)
{
    return Decoded(Bytes, false);
}

void WriteStateFile(const std::filesystem::path& Path, const TStateFile& File)
{
    WriteFileAtomically(Path, EncodeStateFile(File));
}

TStateFile ReadStateFile(const std::filesystem::path& Path)
{
    // A whole machine with two full disks compresses to a few MB at most.
    constexpr size_t Limit = 64u << 20;
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(Path, Limit);
    } catch (const std::runtime_error& e) {
        throw TStateError(std::string("Cannot read the state file: ") + e.what());
    }
    try {
        return DecodeStateFile(bytes);
    } catch (const TStateError& e) {
        // Adds the file name, which the decoder does not know.
        throw TStateError(Path.filename().string() + ": " + e.what());
    }
}

}  // namespace nb

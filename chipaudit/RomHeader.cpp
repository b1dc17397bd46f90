/*
 * Decodes the table of typed entries at the start of a ROM image into readable lines.
 * ReportRomFiles calls ReportRomFile for each file until one fails; that reads the image, hands it
 * to ScanRomHeader and frames the lines with rules. ScanRomHeader walks the table through a
 * TTableReader, which checks each read against the image's end. Failures travel upwards as text in
 * an Error field beside the lines already decoded, so a damaged image still shows its good part.
 */
#include "RomHeader.h"

#include "foundation/HostFiles.h"

#include <stdexcept>
#include <optional>

namespace nb {

namespace {

constexpr size_t PageMask = 0x1FFF;  // a name past the first 8 KB is an address in the page
constexpr unsigned NameFileOffsetMost = 8192;

// A forward cursor over an image it doesn't own; the bytes must outlive it. FPos never exceeds the
// image's size, which Skip's subtraction relies on.
class TTableReader {
public:
    explicit TTableReader(std::span<const uint8_t> Image)
        : FImage(Image) {}

    bool Byte(uint8_t& Value)
    {
        if (FPos >= FImage.size())
            return false;
        Value = FImage[FPos++];
        return true;
    }
    // Low byte first: 34h 12h gives 1234h, or 4660. If the second byte is missing, the first has
    // been consumed but Value is unchanged.
    bool Word(unsigned& Value)
    {
        uint8_t low = 0;
        uint8_t high = 0;
        if (!Byte(low) || !Byte(high))
            return false;
        Value = low | (high << 8);
        return true;
    }
    bool Skip(size_t Count)
    {
        // Comparing with what remains avoids the overflow that FPos + Count could have.
        if (FImage.size() - FPos < Count) {
            FPos = FImage.size();
            return false;
        }
        FPos += Count;
        return true;
    }
    size_t Pos() const { return FPos; }

    // The name a user program or library entry points at; sets Error when
    // the name runs outside the image.
    std::optional<std::string> Name(unsigned At, std::string& Error) const
    {
        // 8192 itself still counts as a file offset, while 8193 wraps to 1. An address such as
        // A123h becomes 0123h, offset 291.
        const size_t offset = At <= NameFileOffsetMost ? At : (At & PageMask);
        if (offset >= FImage.size()) {
            Error = "the name at " + std::to_string(At) + " (file offset " + std::to_string(offset) +
                    ") lies past the end of the file";
            return std::nullopt;
        }
        std::string name;
        for (size_t i = offset; i < FImage.size(); ++i) {
            // Bit 7 marks the last character and isn't part of it: C1h is a closing 'A'. The
            // character is added before that test, so a returned name has at least one.
            const auto c = static_cast<uint8_t>(FImage[i] & 0x7F);
            // Control characters would break the line (or drive a terminal).
            name += c < 32 || c == 127 ? '.' : static_cast<char>(c);
            if (FImage[i] & 0x80)
                return name;
        }
        Error = "the name at " + std::to_string(At) + " (file offset " + std::to_string(offset) +
                ") has no closing byte before the end of the file";
        return std::nullopt;
    }

private:
    std::span<const uint8_t> FImage;
    size_t FPos = 0;
};

}  // namespace

// Each pass consumes at least the type byte, so the loop ends at an end marker or at the end of
// the image. Running out of bytes is an error, since a table must be closed by a marker.
TRomHeaderScan ScanRomHeader(std::span<const uint8_t> Image)
{
    TRomHeaderScan scan;
    TTableReader table(Image);
    // Returns a copy of scan, with the lines of the entries before the broken one.
    const auto endsInside = [&scan](size_t EntryAt) {
        scan.Error = "the file ends inside the header table (entry at offset " + std::to_string(EntryAt) + ")";
        return scan;
    };
    for (;;) {
        const size_t entryAt = table.Pos();
        uint8_t type = 0;
        if (!table.Byte(type))
            return endsInside(entryAt);
        uint8_t b = 0;
        unsigned w = 0;
        switch (type) {
        case 1:
            if (!table.Word(w))
                return endsInside(entryAt);
            scan.Lines.push_back("Subroutine at Slot 5 Offset : " + std::to_string(w));
            break;
        case 2:
            if (!table.Byte(b) || !table.Word(w))
                return endsInside(entryAt);
            scan.Lines.push_back("System Call at Slot 7 ZCode : " + std::to_string(b) + " Addr:" + std::to_string(w));
            break;
        case 3:
            if (!table.Byte(b) || !table.Word(w))
                return endsInside(entryAt);
            scan.Lines.push_back("Device Driver No : " + std::to_string(b) + " Addr:" + std::to_string(w));
            break;
        case 4:
            if (!table.Byte(b))
                return endsInside(entryAt);
            // The second byte decides the entry's length: 128 and up ends the table, 1 to 5 has
            // one more byte, and other values have two. So 04h 03h and one byte give "Skip 3
            // Pages" and the next entry starts 3 bytes on.
            if (b >= 128) {
                scan.Lines.push_back("End Header.Next Page.");
                return scan;
            }
            if (b >= 1 && b <= 5) {
                if (!table.Skip(1))
                    return endsInside(entryAt);
                scan.Lines.push_back("Skip " + std::to_string(b) + " Pages");
            } else {
                if (!table.Skip(2))
                    return endsInside(entryAt);
                scan.Lines.push_back("Skipped");
            }
            break;
        case 5:
        case 6: {
            if (!table.Word(w))
                return endsInside(entryAt);
            // Name reads elsewhere in the image without moving the cursor, so the next entry
            // follows the two address bytes. On failure it has already filled scan.Error.
            const auto name = table.Name(w, scan.Error);
            if (!name)
                return scan;
            scan.Lines.push_back((type == 5 ? "User Program at Offs : " : "Library Argm : ") + std::to_string(w) +
                                 " (" + *name + ")");
            break;
        }
        default:
            // A type with bit 7 set closes the table normally, with no line and no error. Type 0
            // and types 7 to 127 are passed over as three bytes in all.
            if (type >= 128)
                return scan;
            if (!table.Skip(2))
                return endsInside(entryAt);
            scan.Lines.push_back("Ignored");
            break;
        }
    }
}

TRomReport ReportRomFile(const std::filesystem::path& File, const std::string& Title)
{
    TRomReport report;
    report.Lines = {std::string(29, '='), Title, std::string(29, '-')};
    nb::TFileStart start;
    try {
        start = nb::ReadFileStart(File, MaxRomFileBytes);
    } catch (const std::runtime_error& e) {
        report.Error = e.what();
        return report;
    }
    // Size is tested apart from Bytes because the read is given the limit; an oversized file is
    // refused before its bytes are scanned.
    if (start.Size > MaxRomFileBytes) {
        report.Error = File.string() + " is larger than 1 MB: not a ROM image";
        return report;
    }
    const std::vector<uint8_t>& image = start.Bytes;
    TRomHeaderScan scan = ScanRomHeader(image);
    // Copied before the error check so that a failed scan keeps its decoded lines. The closing
    // rule is added only after a complete scan.
    report.Lines.insert(report.Lines.end(), scan.Lines.begin(), scan.Lines.end());
    if (!scan.Error.empty()) {
        report.Error = File.string() + ": " + scan.Error;
        return report;
    }
    report.Lines.push_back(std::string(30, '='));
    return report;
}

TRomReport ReportRomFiles(const std::vector<std::filesystem::path>& Files)
{
    TRomReport all;
    for (const auto& file : Files) {
        TRomReport one = ReportRomFile(file, file.filename().string());
        all.Lines.insert(all.Lines.end(), one.Lines.begin(), one.Lines.end());
        // The first failure ends the run: with three files and a bad second one, the third is not
        // read. An empty list gives an empty report without error.
        if (!one.Error.empty()) {
            all.Error = std::move(one.Error);
            break;
        }
    }
    return all;
}

}  // namespace nb

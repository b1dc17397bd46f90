// The header table scan: each entry type as bytes, and tables that run off the
// image or name what lies outside it.
#include "RomHeader.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Image bytes with Extra placed at Offset (the image grows to hold them).
Bytes With(Bytes Image, size_t Offset, const Bytes& Extra)
{
    // Growing comes first because std::copy only overwrites elements that exist. A 4-byte image
    // with 3 bytes placed at 16 becomes 19 bytes long, with FF in 4 to 15.
    if (Image.size() < Offset + Extra.size())
        Image.resize(Offset + Extra.size(), 0xFF);
    std::copy(Extra.begin(), Extra.end(), Image.begin() + static_cast<std::ptrdiff_t>(Offset));
    return Image;
}

// What appears in the failure message and tells which row of the table failed.
struct TCase {
    const char* What;
    Bytes Image;
    std::vector<std::string> Lines;
};

TEST(RomHeader, EachEntryTypeGivesItsLine)
{
    // Words are stored low byte first, so 00 E0 is E000h or 57344. A name runs to the first byte
    // with bit 7 set, which still counts as a letter: C3 is C. The library row gives E010h, above
    // 8192, so only its low 13 bits count and the name is read at 16. In the last row 8A is 0A
    // without bit 7, a control character, so it becomes a dot.
    const TCase cases[] = {
        {"subroutine, then FF ends", {0x01, 0x00, 0xE0, 0xFF, 0x01, 0x02, 0x03}, {"Subroutine at Slot 5 Offset : 57344"}},
        {"system call", {0x02, 0x07, 0x34, 0x12, 0x80}, {"System Call at Slot 7 ZCode : 7 Addr:4660"}},
        {"device driver", {0x03, 0x0B, 0xFF, 0xFF, 0x80}, {"Device Driver No : 11 Addr:65535"}},
        {"end of header", {0x04, 0x80, 0x01, 0x00, 0x00}, {"End Header.Next Page."}},
        {"skip pages takes one byte", {0x04, 0x02, 0x07, 0x04, 0x05, 0x00, 0xC0}, {"Skip 2 Pages", "Skip 5 Pages"}},
        {"skipped takes two bytes", {0x04, 0x00, 0x01, 0x02, 0x04, 0x06, 0x01, 0x02, 0x04, 0x7F, 0x01, 0x02, 0xFF}, {"Skipped", "Skipped", "Skipped"}},
        {"user program", With({0x05, 0x10, 0x00, 0xFF}, 16, {0x41, 0x42, 0xC3}), {"User Program at Offs : 16 (ABC)"}},
        {"library, name past 8 KB read in the page", With({0x06, 0x10, 0xE0, 0x80}, 16, {0xDA}), {"Library Argm : 57360 (Z)"}},
        {"type 0 and 7..127 ignored", {0x00, 0x01, 0x02, 0x07, 0x01, 0x02, 0x7F, 0x01, 0x02, 0x80}, {"Ignored", "Ignored", "Ignored"}},
        {"at once ended", {0xF3, 0xC3, 0x00, 0xE0}, {}},
        {"control characters in a name are dots", With({0x05, 0x08, 0x00, 0xFF}, 8, {0x1B, 0x41, 0x8A}), {"User Program at Offs : 8 (.A.)"}},
    };
    for (const TCase& c : cases) {
        const nb::TRomHeaderScan scan = nb::ScanRomHeader(c.Image);
        EXPECT_EQ(scan.Lines, c.Lines) << c.What;
        // The error is checked as well because a scan that broke off after the expected lines
        // would otherwise pass.
        EXPECT_EQ(scan.Error, "") << c.What;
    }
}

TEST(RomHeader, NameOffsetUpTo8192IsAFileOffsetAboveAnAddressInThePage)
{
    // Tests both sides of the limit. 2000h is 8192 and is taken as a file offset, where CE gives
    // N; reduced to the page it would point at byte 0, the first type byte. 2010h is 8208, over
    // the limit, so it is reduced to 16, where 4F CB gives OK.
    Bytes image = With({0x05, 0x00, 0x20, 0x05, 0x10, 0x20, 0xFF}, 16, {0x4F, 0xCB});
    image = With(image, 8192, {0xCE});
    const nb::TRomHeaderScan scan = nb::ScanRomHeader(image);
    EXPECT_EQ(scan.Error, "");
    EXPECT_EQ(scan.Lines, (std::vector<std::string>{"User Program at Offs : 8192 (N)", "User Program at Offs : 8208 (OK)"}));
}

TEST(RomHeader, BrokenTablesStopWithAMessageAndKeepTheirLines)
{
    // LinesBefore counts the entries completed before the break; one whose name cannot be read
    // adds no line. An entry with an address word takes three bytes, so the one after it is
    // reported at offset 3. In the last row FFFFh keeps its low 13 bits, which gives file offset
    // 8191.
    const struct {
        const char* What;
        Bytes Image;
        size_t LinesBefore;
        const char* ErrorPart;
    } cases[] = {
        {"empty file", {}, 0, "ends inside the header table"},
        {"no end mark", {0x01, 0x00, 0x10}, 1, "ends inside the header table (entry at offset 3)"},
        {"word cut short", {0x01, 0x00, 0x10, 0x02, 0x05, 0x00}, 1, "entry at offset 3"},
        {"skip byte missing", {0x04, 0x03}, 0, "ends inside"},
        {"skipped bytes missing", {0x04, 0x00, 0x01}, 0, "ends inside"},
        {"ignored bytes missing", {0x09, 0x01}, 0, "ends inside"},
        {"name without its closing byte", {0x05, 0x04, 0x00, 0xFF, 0x41, 0x42}, 0, "has no closing byte"},
        {"name offset past the file", {0x06, 0x00, 0x01, 0xFF}, 0, "lies past the end of the file"},
        {"name address past the file", {0x01, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0xFF}, 1, "file offset 8191"},
    };
    for (const auto& c : cases) {
        const nb::TRomHeaderScan scan = nb::ScanRomHeader(c.Image);
        EXPECT_EQ(scan.Lines.size(), c.LinesBefore) << c.What;
        EXPECT_NE(scan.Error.find(c.ErrorPart), std::string::npos) << c.What << ": " << scan.Error;
    }
}

TEST(RomHeader, ReportFramesEachFileAndStopsAtTheFirstFailure)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "nb-chipaudit-report";
    fs::remove_all(dir);
    nbtest::WriteFile(dir / "good.rom", {0x01, 0x34, 0x12, 0x04, 0x80});
    // One complete entry, then a system call type with no bytes behind it.
    nbtest::WriteFile(dir / "cut.rom", {0x01, 0x34, 0x12, 0x02});
    nbtest::WriteFile(dir / "later.rom", {0xFF});

    const nb::TRomReport report = nb::ReportRomFiles({dir / "good.rom", dir / "cut.rom", dir / "later.rom"});
    // The good file has its full six lines. The cut one stops after its complete entry with no
    // closing rule, and later.rom does not appear.
    const std::vector<std::string> expected = {
        std::string(29, '='), "good.rom", std::string(29, '-'), "Subroutine at Slot 5 Offset : 4660",
        "End Header.Next Page.", std::string(30, '='),
        std::string(29, '='), "cut.rom", std::string(29, '-'), "Subroutine at Slot 5 Offset : 4660"};
    EXPECT_EQ(report.Lines, expected);
    EXPECT_NE(report.Error.find("cut.rom"), std::string::npos) << report.Error;

    const nb::TRomReport missing = nb::ReportRomFiles({dir / "absent.rom"});
    EXPECT_NE(missing.Error.find("absent.rom: No such file"), std::string::npos) << missing.Error;
    // A folder passed as a file must give an error and not pass for an empty image.
    const nb::TRomReport folder = nb::ReportRomFiles({dir});
    EXPECT_NE(folder.Error, "");
    fs::remove_all(dir);
}

}  // namespace

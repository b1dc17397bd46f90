// The generated character set files and loading them.
#include "MachineFixture.h"

namespace nbtest {
namespace {

std::string Load(const std::string& Name)
{
    return ReadText(fs::path(CHARSET_DIR) / Name);
}

// Pixel row r of character c as "#"/"." from a set's bytes.
std::string Row(const std::string& Set, int c, int r)
{
    std::string row;
    const auto b = static_cast<uint8_t>(Set[static_cast<size_t>(c + 256 * r)]);
    for (int x = 0; x < 8; ++x)
        row += (b << x) & 0x80 ? '#' : '.';
    return row;
}

TEST(CharSetFiles, TenAndEightLineSets)
{
    const std::string ten = Load("CharSet2.chr");
    const std::string eight = Load("CharSet4.chr");
    ASSERT_EQ(ten.size(), 2561u);
    ASSERT_EQ(eight.size(), 2561u);
    // "g": body from glyph row 2, its descender in the last source row.
    const std::vector<std::string> g = {"........", "........", "........", "..####..", ".#...#..",
                                        ".#...#..", "..####..", ".....#..", "..###...", "........"};
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Row(ten, 'g', r), g[static_cast<size_t>(r)]) << r;
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(Row(eight, 'g', r), g[static_cast<size_t>(r + 1)]) << r;
    for (int r = 8; r < 10; ++r)
        EXPECT_EQ(Row(eight, 'g', r), "........");
    // Mosaic 128 + 0b100001: top left and bottom right blocks.
    EXPECT_EQ(Row(ten, 128 + 0x21, 0), "####....");
    EXPECT_EQ(Row(ten, 128 + 0x21, 5), "........");
    EXPECT_EQ(Row(ten, 128 + 0x21, 9), "....####");
    EXPECT_EQ(Row(eight, 128 + 0x21, 7), "....####");
    // 192..255: 64..127 underlined.
    EXPECT_EQ(Row(ten, 0xC1, 1), Row(ten, 0x41, 1));
    EXPECT_EQ(Row(ten, 0xC1, 9), "########");
    EXPECT_EQ(Row(eight, 0xC1, 7), "########");
    EXPECT_EQ(ten[2560], 0);
}

class LoadCharSetTest : public MachineTest {};

TEST_F(LoadCharSetTest, ShortOrMissingFilesChangeNothing)
{
    Emulator.Start();  // no character set in this program folder: the buffer stays empty
    EXPECT_EQ(Emulator.CharSet[0x41 + 256], 0);
    WriteFile(Home / "charset2.CHR", std::vector<uint8_t>(2000, 0xFF));
    EXPECT_FALSE(Machine().Screen().LoadCharSet("CharSet2.chr"));
    EXPECT_EQ(Emulator.CharSet[0x41 + 256], 0);
    EXPECT_EQ(Emulator.Status.Panel(1), "CharSet2.chr is too short: 2000 of 2561 bytes; characters unchanged");
    std::vector<uint8_t> full(2561, 0x5A);
    full.push_back(0x99);  // longer files give their first 2561 bytes
    WriteFile(Home / "charset2.CHR", full);
    EXPECT_TRUE(Machine().Screen().LoadCharSet("CharSet2.chr"));
    EXPECT_EQ(Emulator.CharSet[2560], 0x5A);
    EXPECT_FALSE(Machine().Screen().LoadCharSet("Missing.chr"));
    EXPECT_EQ(Emulator.CharSet[0], 0x5A);
}

}  // namespace
}  // namespace nbtest

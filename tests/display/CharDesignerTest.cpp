// The character designer's rules on a character set buffer: editing, storing,
// exchanging, the grid and edit box geometry, and ".chr" files.
#include "display/CharDesigner.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <numeric>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a patterned character set, a current character and an empty folder. A designer
// built on Set and Current writes through to both, so the tests read these members to see what it
// did; edits stay in its edit rows until StoreCurrent or Exchange puts them into Set. Row r of
// character c is byte c + 256 * r, leftmost pixel in bit 7. Tests that compare against the old
// bytes copy Set before changing it.
class CharDesignerTest : public ::testing::Test {
protected:
    // The i / 256 term matters: 256 * 7 is 0 mod 256, so without it all rows of a character would
    // hold the same byte. Character 0x41 gets 0xC7 in row 0 and 0xC8 in row 1.
    void SetUp() override
    {
        // Every byte different from its neighbours, so misplaced bytes show.
        for (size_t i = 0; i < Set.size(); ++i)
            Set[i] = static_cast<uint8_t>(i * 7 + i / 256);
        Dir = fs::temp_directory_path() / "nb-char-designer" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that ended before TearDown may have left files here, and mkfifo fails on a name
        // that exists.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    nb::TCharSet Set{};
    int Current = 0;
    fs::path Dir;
};

// Pixels count from 1 at the left, rows from 0. Byte 0x41 goes from 0xC7 to 0x47, and the loop
// over the whole buffer shows that no other byte moved.
TEST_F(CharDesignerTest, PixelOneOfRowZeroIsBitSevenOfTheCharactersFirstByte)
{
    nb::TCharDesigner designer(Set, Current);
    const nb::TCharSet before = Set;
    designer.Select(0x41);
    designer.TogglePixel(1, 0);
    EXPECT_EQ(Set, before) << "nothing stored before Save";
    designer.StoreCurrent();
    for (size_t i = 0; i < Set.size(); ++i)
        EXPECT_EQ(Set[i], i == 0x41 ? (before[i] ^ 0x80) : before[i]) << i;
    EXPECT_EQ(Current, 0x41);
}

TEST_F(CharDesignerTest, EditOperationsWorkOnTheChosenNumberOfRows)
{
    for (bool ten : {false, true}) {
        nb::TCharSet set{};
        for (int r = 0; r < 10; ++r)
            set[static_cast<size_t>(5 + 256 * r)] = static_cast<uint8_t>(0x80 >> (r % 8));  // a diagonal
        int current = 5;
        nb::TCharDesigner designer(set, current);
        designer.SetTenRows(ten);
        designer.Select(5);
        const int rows = ten ? 10 : 8;
        EXPECT_EQ(designer.EditRows()[0], 0x01);  // leftmost pixel in bit 0
        designer.MoveUp();
        // Row 1 of the diagonal (0x40 stored, 0x02 in the edit rows) is now on top. Row 0 has
        // dropped out and a blank row came in below, so MoveDown does not bring the old picture
        // back.
        EXPECT_EQ(designer.EditRows()[0], 0x02);
        EXPECT_EQ(designer.EditRows()[static_cast<size_t>(rows - 1)], 0x00);
        designer.MoveDown();
        EXPECT_EQ(designer.EditRows()[0], 0x00);
        EXPECT_EQ(designer.EditRows()[1], 0x02);
        designer.Reverse();
        EXPECT_EQ(designer.EditRows()[1], 0xFD);
        // Rows 0..7 of the diagonal moved down a row and reversed; with ten rows the
        // last holds the diagonal's row 9 (0x02) reversed.
        EXPECT_EQ(designer.EditRows()[static_cast<size_t>(rows - 1)], ten ? 0xFD : 0x7F);
        designer.StoreCurrent();
        // Storing mirrors the bits: edit row 0xFD becomes 0xBF.
        EXPECT_EQ(set[5 + 256 * 1], 0xBF);
        // With ten rows, row 8 went up and down again as 0x01, was reversed to 0xFE and is stored
        // mirrored as 0x7F. With eight, the diagonal's own 0x80 stays.
        EXPECT_EQ(set[5 + 256 * 8], ten ? 0x7F : 0x80) << "row 8 stored only with ten rows";
        designer.Clear();
        designer.StoreCurrent();
        EXPECT_EQ(set[5 + 256 * 7], 0x00);
    }
}

TEST_F(CharDesignerTest, ExchangeSwapsTheGlyphsAndShowsTheOneNowCurrent)
{
    nb::TCharDesigner designer(Set, Current);
    designer.Select(10);
    const nb::TCharSet before = Set;
    // Pixel 8 is bit 0 of the stored byte, hence the 0x01 expected in row 2 of character 200.
    designer.TogglePixel(8, 2);  // an unsaved edit travels with the glyph
    designer.Exchange(200);
    for (int r = 0; r < 8; ++r) {
        const auto row = static_cast<size_t>(256 * r);
        EXPECT_EQ(Set[10 + row], before[200 + row]) << r;
        EXPECT_EQ(Set[200 + row], r == 2 ? (before[10 + row] ^ 0x01) : before[10 + row]) << r;
    }
    // The second designer works on a copy and its own index, so it cannot disturb the first.
    // Character 10 is still current, now with the glyph that was at 200.
    nb::TCharSet check = Set;
    int c = 10;
    nb::TCharDesigner reader(check, c);
    EXPECT_EQ(designer.EditRows(), reader.EditRows()) << "the edit box shows the current character";
}

// With both characters the same, the exchange comes down to a store. Clearing first makes the
// result independent of the pattern: pixel 3 of row 1 alone gives 0x80 >> 2 = 0x20.
TEST_F(CharDesignerTest, ExchangeWithItselfStoresTheEditRows)
{
    nb::TCharDesigner designer(Set, Current);
    designer.Select(33);
    designer.Clear();
    designer.TogglePixel(3, 1);
    designer.Exchange(33);
    EXPECT_EQ(Set[33], 0x00);
    EXPECT_EQ(Set[33 + 256], 0x20);
}

TEST_F(CharDesignerTest, GridAndEditBoxClicks)
{
    nb::TCharDesigner designer(Set, Current);
    // Cells start at 48, 48 and repeat every 16 pixels across, 21 to a row. With eight rows they
    // also repeat every 16 down, so 64, 64 is column 1 of row 1: 21 + 1 = 22. Ten rows space them
    // further apart vertically.
    const struct {
        bool Ten;
        int X, Y;
        std::optional<int> Char;
    } grid[] = {
        {false, 48, 48, 0},
        {false, 55, 55, 0},
        {false, 56, 48, std::nullopt},  // the gap beside
        {false, 48, 56, std::nullopt},  // the gap below
        {false, 64, 64, 22},
        {false, 47, 48, std::nullopt},
        {false, 48, 47, std::nullopt},
        {false, 48 + 16 * 3, 48 + 16 * 12, 255},
        {false, 48 + 16 * 4, 48 + 16 * 12, std::nullopt},  // 256
        {true, 48, 60, 0},
        {true, 48, 80, 21},
        {true, 48, 70, std::nullopt},
    };
    for (const auto& g : grid) {
        designer.SetTenRows(g.Ten);
        EXPECT_EQ(designer.GridCharAt(g.X, g.Y), g.Char) << g.X << "," << g.Y << (g.Ten ? " ten" : "");
        if (g.Char) {
            EXPECT_EQ(designer.GridX(*g.Char), 48 + 16 * (*g.Char % 21));
            // Only an upper bound, since a click may land inside the cell: y 55 hits character 0,
            // whose top is at most 55.
            EXPECT_LE(designer.GridY(*g.Char), g.Y);
        }
    }
    // The last grid case left ten rows on.
    designer.SetTenRows(false);
    const auto pixel = designer.EditPixelAt(29, 63);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->J, 1);
    EXPECT_EQ(pixel->R, 0);
    // The far corner of the box, 156, 190: (156 - 13) / 16 = 8 and (190 - 63) / 16 = 7. One pixel
    // further right is column 9.
    const auto last = designer.EditPixelAt(13 + 16 * 8 + 15, 63 + 16 * 7 + 15);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->J, 8);
    EXPECT_EQ(last->R, 7);
    EXPECT_FALSE(designer.EditPixelAt(28, 70)) << "column 0";
    EXPECT_FALSE(designer.EditPixelAt(13 + 16 * 9, 70)) << "column 9";
    EXPECT_FALSE(designer.EditPixelAt(40, 63 + 16 * 8)) << "row 8 of eight";
    // Integer division rounds towards zero, so (62 - 63) / 16 is 0; a click just above the box
    // must not count as row 0.
    EXPECT_FALSE(designer.EditPixelAt(40, 62));
    designer.SetTenRows(true);
    EXPECT_TRUE(designer.EditPixelAt(40, 63 + 16 * 9));
}

TEST_F(CharDesignerTest, LoadReadsTheRowsChosenAndRefusesShortFiles)
{
    std::vector<uint8_t> file(nb::CharSetSize);
    std::iota(file.begin(), file.end(), uint8_t{100});
    nbtest::WriteFile(Dir / "ten.chr", file);
    // One byte less than the 8 * 256 + 1 = 2049 that eight rows need.
    nbtest::WriteFile(Dir / "short.chr", std::vector<uint8_t>(2048, 0xAA));

    nb::TCharDesigner designer(Set, Current);
    const nb::TCharSet before = Set;
    std::string error;
    ASSERT_TRUE(designer.Load(Dir / "ten.chr", error)) << error;
    // Index 2048, the last byte read, is row 8 of character 0; the rest of rows 8 and 9 keeps its
    // old bytes.
    for (size_t i = 0; i < Set.size(); ++i)
        ASSERT_EQ(Set[i], i < 2049 ? file[i] : before[i]) << i;

    const nb::TCharSet loaded = Set;
    EXPECT_FALSE(designer.Load(Dir / "short.chr", error));
    EXPECT_NE(error.find("2048"), std::string::npos) << error;
    EXPECT_EQ(Set, loaded);
    EXPECT_FALSE(designer.Load(Dir / "missing.chr", error));
    EXPECT_EQ(Set, loaded);
    // What is no file is refused at once, never waited on.
    ASSERT_EQ(mkfifo((Dir / "fifo.chr").c_str(), 0644), 0);
    // Opening a FIFO to read normally blocks until a writer comes, so a mistake here would hang
    // the test.
    EXPECT_FALSE(designer.Load(Dir / "fifo.chr", error));
    EXPECT_EQ(error, (Dir / "fifo.chr").string() + " is not a plain file");
    EXPECT_EQ(Set, loaded);

    designer.SetTenRows(true);
    ASSERT_TRUE(designer.Load(Dir / "ten.chr", error)) << error;
    EXPECT_TRUE(std::equal(Set.begin(), Set.end(), file.begin()));
    nbtest::WriteFile(Dir / "eight.chr", std::vector<uint8_t>(2049, 0x11));
    EXPECT_FALSE(designer.Load(Dir / "eight.chr", error)) << "ten rows need 2561 bytes";
}

// The designer is left at its default row count, yet rows 8 and 9 are written too, so the file is
// long enough to load with ten rows.
TEST_F(CharDesignerTest, SaveWritesAllBytesWhateverTheRows)
{
    nb::TCharDesigner designer(Set, Current);
    std::string error;
    ASSERT_TRUE(designer.Save(Dir / "out.chr", error)) << error;
    const std::string written = nbtest::ReadText(Dir / "out.chr");
    ASSERT_EQ(written.size(), 2561u);
    // The cast compares unsigned bytes; as plain chars, values from 0x80 up could be negative and
    // differ from Set.
    EXPECT_TRUE(std::equal(Set.begin(), Set.end(), reinterpret_cast<const uint8_t*>(written.data())));
    EXPECT_TRUE(nbtest::SaveTemporaries(Dir).empty());

    // A folder holds the target name, so the save must fail, keep the folder and clear up its
    // temporary file.
    fs::create_directories(Dir / "taken.chr");
    EXPECT_FALSE(designer.Save(Dir / "taken.chr", error));
    EXPECT_TRUE(fs::is_directory(Dir / "taken.chr"));
    EXPECT_TRUE(nbtest::SaveTemporaries(Dir).empty());
}

}  // namespace

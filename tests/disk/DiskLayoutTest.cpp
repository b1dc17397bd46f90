// Image layouts by size, sector and block places, the parameter block and the strip step.
#include "DiskTestSupport.h"

namespace nbtest {
namespace {

using nb::TDiskLayout;

TEST(DiskLayoutTest, LayoutFollowsTheImageSize)
{
    const std::pair<int64_t, TDiskLayout> cases[] = {
        {819200, TDiskLayout::dlDouble4K},
        {837632, TDiskLayout::dlDouble4K},
        {839680, TDiskLayout::dlDouble4K},
        {841728, TDiskLayout::dlDouble4K},
        {409600, TDiskLayout::dlDouble2K},
        {204800, TDiskLayout::dlSingle2K},
        {209920, TDiskLayout::dlSingle2K},
        {800000, TDiskLayout::dlSingle2K},
        {15360, TDiskLayout::dlSingle2K},
        {800001, TDiskLayout::dlDoubleShifted},
        {816128, TDiskLayout::dlDoubleShifted},
        {900000, TDiskLayout::dlDoubleShifted},
    };
    for (const auto& [size, layout] : cases)
        EXPECT_EQ(nb::DetectLayout(size), layout) << size;
}

TEST(DiskLayoutTest, SectorAndBlockOffsets)
{
    const nb::TDiskGeometry double4k{TDiskLayout::dlDouble4K, 819200};
    // The sides alternate, so track 3 side 1 is run 3 * 2 + 1 = 7, and each run is ten sectors of
    // 512 bytes.
    EXPECT_EQ(double4k.SectorOffset(3, 1, 4), 7 * 5120 + 4 * 512);
    // Tracks, sides and sectors count from 0, so this is the last sector of the image.
    EXPECT_EQ(double4k.SectorOffset(79, 1, 9), 819200 - 512);
    EXPECT_EQ(double4k.BlockOffset(2), 10240 + 2 * 4096);

    // Single-sided images ignore the side: side 1 addresses side 0's bytes.
    const nb::TDiskGeometry single{TDiskLayout::dlSingle2K, 204800};
    EXPECT_EQ(single.SectorOffset(3, 1, 4), single.SectorOffset(3, 0, 4));
    EXPECT_EQ(single.SectorOffset(3, 0, 4), 3 * 5120 + 4 * 512);
    EXPECT_EQ(single.BlockOffset(3), 10240 + 3 * 2048);
    EXPECT_EQ((nb::TDiskGeometry{TDiskLayout::dlDouble2K, 409600}.BlockOffset(1)), 10240 + 2048);

    // The directory moves forward by the bytes the image lacks: 819200 - 816128 is 3072, and 10240
    // - 3072 is 7168.
    const std::pair<int64_t, int64_t> shifted[] = {{816128, 7168}, {816768, 7808}, {817664, 8704}, {818176, 9216}};
    for (const auto& [size, directory] : shifted)
        EXPECT_EQ((nb::TDiskGeometry{TDiskLayout::dlDoubleShifted, size}.BlockOffset(1)), directory + 4096) << size;
    // At this size the block offset is 0, whatever the block.
    EXPECT_EQ((nb::TDiskGeometry{TDiskLayout::dlDoubleShifted, 850000}.BlockOffset(7)), 0);
}

TEST(DiskLayoutTest, ParameterBlockGivesBlockSizeAndCapacity)
{
    struct Case {
        uint8_t Bsh, Blm, Dsm;
        int BlockSize, BlockCount;
        int64_t Capacity;
    };
    const Case cases[] = {
        {5, 31, 196, 4096, 197, 197 * 4096},
        {4, 15, 94, 2048, 95, 194560},
        {5, 15, 196, 0, 197, 0},  // shift and mask disagree
        {3, 7, 100, 0, 101, 0},   // 1 KB blocks are not a layout here
        {5, 31, 255, 4096, 0, 256 * 4096},
    };
    for (const Case& c : cases) {
        const nb::TDiskParameters dpb = nb::ReadDiskParameters(SystemTracks(c.Bsh, c.Blm, c.Dsm));
        EXPECT_EQ(dpb.BlockSize(), c.BlockSize) << int(c.Bsh);
        EXPECT_EQ(dpb.BlockCount(), c.BlockCount) << int(c.Dsm);
        EXPECT_EQ(dpb.Capacity(), c.Capacity) << int(c.Dsm);
    }
}

TEST(DiskLayoutTest, StripKeepsRunsAndAddsOneMoreAtAnExactEnd)
{
    // 40 runs of 5120 data bytes, each followed by 4096 filler bytes.
    std::vector<uint8_t> raw;
    for (int run = 0; run < 40; ++run) {
        const auto data = Content(5120, static_cast<uint32_t>(run + 1));
        raw.insert(raw.end(), data.begin(), data.end());
        raw.insert(raw.end(), 4096, 0x4E);
    }
    ASSERT_EQ(raw.size(), 368640u);
    const std::vector<uint8_t> stripped = nb::StripBytes(raw, 5120, 4096);
    // 40 runs would be 204800 bytes. The input ends exactly after a filler, and one more run of
    // 0xE5 is added, giving 41 * 5120.
    ASSERT_EQ(stripped.size(), 209920u);
    for (int run = 0; run < 40; ++run)
        EXPECT_TRUE(std::equal(stripped.begin() + run * 5120, stripped.begin() + (run + 1) * 5120,
                               Content(5120, static_cast<uint32_t>(run + 1)).begin()))
            << "run " << run;
    EXPECT_TRUE(std::all_of(stripped.end() - 5120, stripped.end(), [](uint8_t b) { return b == 0xE5; }));

    // A run the image ends inside is filled up; only the drive's bytes are read.
    const std::vector<uint8_t> shortRun = nb::StripBytes(std::vector<uint8_t>(7000, 0x11), 5120, 0);
    // One full run and 1880 bytes of a second, which is filled up to 10240. The end falls inside a
    // run, so no extra one follows.
    ASSERT_EQ(shortRun.size(), 10240u);
    EXPECT_EQ(shortRun[6999], 0x11);
    EXPECT_EQ(shortRun[7000], 0xE5);
    // Only 819200 of the 900000 bytes are read: 80 steps of 10240, then the extra run at the exact
    // end.
    EXPECT_EQ(nb::StripBytes(std::vector<uint8_t>(900000, 1), 5120, 5120).size(), 81u * 5120);
}

TEST(DiskLayoutTest, AutoStripChoice)
{
    EXPECT_EQ(nb::AutoStripChoice(368640, 194560), 3);
    // The size alone isn't enough: with another capacity the same image gets 0, meaning no preset.
    EXPECT_EQ(nb::AutoStripChoice(368640, 197 * 4096), 0);
    EXPECT_EQ(nb::AutoStripChoice(389120, 0), 2);
    EXPECT_EQ(nb::AutoStripChoice(819200, 194560), 0);
    EXPECT_EQ(nb::StripPresets[3].Valid, 5120);
    EXPECT_EQ(nb::StripPresets[3].Strip, 4096);
    EXPECT_EQ(nb::StripPresets[2].Strip, 4608);
}

}  // namespace
}  // namespace nbtest

// Screen geometry, the OS's variables and the two stream-table walkers.
#include "MachineFixture.h"

namespace nbtest {
namespace {

class StreamTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        Emulator.Start();
    }
    nb::TNBScreen& Screen() { return Machine().Screen(); }
    void Poke(uint16_t Address, std::initializer_list<uint8_t> Bytes)
    {
        for (uint8_t b : Bytes)
            Memory().SetRom(Address++, b);
    }
    void PokeWord(uint16_t Address, uint16_t Value) { Poke(Address, {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)}); }
};

TEST_F(StreamTest, GeometryFollowsTheTvMode)
{
    struct TCase {
        uint8_t Mode;
        int EL, LL, DEP, Offset;
    };
    const TCase cases[] = {{0x00, 64, 40, 26, 2}, {0x40, 128, 80, 26, 4}, {0x08, 64, 40, 30, 2}, {0x48, 128, 80, 30, 4}};
    Screen().VideoAddrReg = 0x5000;
    for (const TCase& c : cases) {
        Screen().TVModeReg = c.Mode;
        EXPECT_EQ(Screen().EL(), c.EL) << int(c.Mode);
        EXPECT_EQ(Screen().LL(), c.LL);
        EXPECT_EQ(Screen().LN(), c.LL);
        EXPECT_EQ(Screen().DEP(), c.DEP);
        EXPECT_EQ(Screen().VideoMem(), 0x5000 + c.Offset);
    }
}

TEST_F(StreamTest, OsVariablesAndTheVideoDescriptor)
{
    Poke(13, {0x11});
    Poke(27, {0x22});
    Poke(29, {0x33});
    Poke(186, {0x44});
    PokeWord(92, 0x3000);
    PokeWord(159, 0x1234);
    PokeWord(161, 0x2345);
    PokeWord(163, 0x3456);
    Poke(0x3000, {0, 0xA7, 0, 0, 0, 0, 0, 0x55, 0x66, 0, 0, 0, 0x77, 0x88});
    EXPECT_EQ(Screen().TV0(), 0x11);
    EXPECT_EQ(Screen().PLLEN(), 0x22);
    EXPECT_EQ(Screen().PZLEN(), 0x33);
    EXPECT_EQ(Screen().TV4(), 0x44);
    EXPECT_EQ(Screen().VideoAddr(), 0x3000);
    EXPECT_EQ(Screen().VIDEOTOP(), 0x1234);
    EXPECT_EQ(Screen().VideoBase(), 0x2345);
    EXPECT_EQ(Screen().AVideoTop(), 0x3456);
    EXPECT_EQ(Screen().TVMode(), 0x07);
    EXPECT_EQ(Screen().Flags(), 0x55);
    EXPECT_EQ(Screen().EXFlags(), 0x66);
    EXPECT_EQ(Screen().inpB(), 0x77);
    EXPECT_EQ(Screen().inpC(), 0x88);
}

TEST_F(StreamTest, FlatTableWalks)
{
    auto& streams = Screen().Streams;
    // An empty table: every search fails without reading an entry.
    PokeWord(86, 0x2000);
    PokeWord(100, 0x2000);
    Poke(0x2000, {0, 0, 7, 0, 0x00, 0x30});
    streams.FindStrmByMem(0x3000);
    EXPECT_FALSE(streams.Found);

    PokeWord(100, 0x200C);
    Poke(0x2006, {1, 11, 7, 0, 0x00, 0x31});
    Poke(0x3100 + 46, {7});
    const nb::TNBStream text = streams.FindStrmByMem(0x3000);
    ASSERT_TRUE(streams.Found);
    EXPECT_EQ(text.PortNo, 7);
    const nb::TNBStream graph = streams.FindStrmForGraph(11, 7);
    ASSERT_TRUE(streams.Found);
    EXPECT_EQ(graph.StrmNo, 1);
    EXPECT_EQ(graph.Memory, 0x3100);
    streams.FindStrmForGraph(11, 8);
    EXPECT_FALSE(streams.Found);

    // A table that ends at the top of memory ends the walk instead of wrapping.
    PokeWord(86, 0xFFF0);
    PokeWord(100, 0xFFFF);
    streams.FindStrmByMem(0x1234);
    EXPECT_FALSE(streams.Found);
}

TEST_F(StreamTest, PagedStreamWithoutItsHandlePage)
{
    auto& pg = Screen().PGStreams;
    Poke(0x0B00 + 3, {0x10});  // stream 3: object 0110h, open
    Poke(0x0C00 + 3, {0x01});
    Poke(0x0700 + 1, {200});  // its handle would be in page 200, which does not exist
    pg.SetStreamNo(3);
    EXPECT_TRUE(pg.IsStreamOpen(3));
    EXPECT_EQ(pg.ObjectNo(), 0x0110);
    EXPECT_EQ(pg.PageNo2nd(), 200);
    EXPECT_EQ(pg.PageNo(), 0);
    EXPECT_EQ(pg.PageOffset(), 0);
    EXPECT_EQ(pg.DeviceNo(), 255);
    pg.First();
    EXPECT_TRUE(pg.NextOpen());
    EXPECT_EQ(pg.StreamNo(), 3);
    EXPECT_FALSE(pg.NextOpen());
    EXPECT_EQ(pg.StreamNo(), 3);
}

TEST_F(StreamTest, PagedStreamFindsItsDataAndGraphics)
{
    auto& pg = Screen().PGStreams;
    // Stream 0 (always tested first) is object 0102h; the handle is in RAM page
    // 105 at base 0100h + 2 + 4; it names data page 106 at offset 0040h.
    Poke(0x0B00, {0x02});
    Poke(0x0C00, {0x01});
    Poke(0x0700 + 1, {105});
    Poke(0x0800 + 1, {0x00});
    Poke(0x0900 + 1, {0x01});
    Poke(186, {9});  // TV4
    auto direct = [&](int Page, int Offset, uint8_t Value) { Memory().Chip(Page)->Memory[static_cast<size_t>(Offset)] = Value; };
    direct(105, 0x106, 106);
    direct(105, 0x106 + 256, 0x40);
    direct(105, 0x106 + 512, 0x00);
    direct(106, 0x40 + 4, 4);   // device 4: text video
    direct(106, 0x40 + 6, 9);   // its video position: TV4
    direct(106, 0x40 + 30, 5);  // its graphics stream: 5
    int page = 0, offset = 0;
    pg.ActiveVideoParams(page, offset);
    EXPECT_EQ(page, 106);
    EXPECT_EQ(offset, 0x40);
    EXPECT_TRUE(pg.HasGraphStream(0));
    EXPECT_EQ(pg.StreamNo(), 5);
    EXPECT_FALSE(pg.HasGraphStream(-1));  // no device-33 stream
    EXPECT_EQ(pg.GetActiveDevice33Stream(page, offset), -1);
}

TEST_F(StreamTest, VideoEntryMatchesTheDescriptorAddress)
{
    auto& pg = Screen().PGStreams;
    PokeWord(0x1600 + 4 * 5, 0x4FFE);  // + 2 = 5000h, across a 256-byte boundary
    PokeWord(0x1600 + 4 * 7, 0x3000);
    PokeWord(0x1600 + 4 * 20, 0x3000);  // searched first
    EXPECT_EQ(pg.GetVideoNoByAddress(0x5000), 5);
    EXPECT_EQ(pg.GetVideoNoByAddress(0x3002), 20);
    EXPECT_EQ(pg.GetVideoNoByAddress(0x3000), -1);
}

}  // namespace
}  // namespace nbtest

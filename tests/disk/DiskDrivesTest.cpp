// Disks as folders: packing into a drive, taking out, images, extraction, and
// the promise that no file is lost on the way.
#include "DiskTestSupport.h"

#include "disk/DiskDirectory.h"

namespace nbtest {
namespace {

using nb::TDiskDrives;

class DiskDrivesTest : public DiskFolderTest {
protected:
    // Directory entry Index of drive A.
    std::vector<uint8_t> Entry(int Index) const
    {
        const auto& buffer = Drives.DiskBuf[0];
        const auto at = buffer.begin() + 10240 + Index * 32;
        return {at, at + 32};
    }
    static std::string NameOf(const std::vector<uint8_t>& Entry) { return {Entry.begin() + 1, Entry.begin() + 12}; }

    nb::TStatusSink Status;
    std::vector<std::string> Messages;
    TDiskDrives Drives{Discs, Status};

    void SetUp() override
    {
        DiskFolderTest::SetUp();
        Status.OnMessage = [this](const std::string& Text) { Messages.push_back(Text); };
    }
};

TEST_F(DiskDrivesTest, PackedNamesAndTheirWayBack)
{
    WriteFile(Discs / "games" / "ABC.CPM", Content(300, 1));
    WriteFile(Discs / "games" / "readme.txt", Content(5000, 2));
    Drives.SetDir1("games");
    EXPECT_TRUE(Files(Discs / "games").empty());
    EXPECT_EQ(fs::file_size(Discs / "games.dsk"), 819200u);
    EXPECT_EQ(Drives.DirList[0], (std::vector<std::string>{"ABC.CPM", "readme.txt"}));
    EXPECT_EQ(Entry(0)[0], 0);
    EXPECT_EQ(NameOf(Entry(0)), "ABC     COM");
    EXPECT_EQ(Entry(1)[0], 0);
    EXPECT_EQ(NameOf(Entry(1)), "README  TXT");
    EXPECT_EQ(Entry(2)[0], 0xE5);

    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "games"), (std::vector<std::string>{"ABC.COM", "README.TXT"}));
    EXPECT_FALSE(fs::exists(Discs / "games.dsk"));
    // CP/M keeps whole records of 128 bytes.
    auto abc = ReadBytes(Discs / "games" / "ABC.COM");
    ASSERT_EQ(abc.size(), 384u);
    EXPECT_TRUE(std::equal(abc.begin(), abc.begin() + 300, Content(300, 1).begin()));
    auto readme = ReadBytes(Discs / "games" / "README.TXT");
    ASSERT_EQ(readme.size(), 5120u);
    EXPECT_TRUE(std::equal(readme.begin(), readme.begin() + 5000, Content(5000, 2).begin()));
}

TEST_F(DiskDrivesTest, ExtentsAndBlocksOfPackedFiles)
{
    struct Case {
        const char* Name;
        size_t Size;
        std::vector<std::array<int, 3>> Entries;  // EX, RC, blocks
    };
    const Case cases[] = {
        {"A.BIN", 16384, {{0, 128, 4}}},
        {"B.BIN", 100, {{0, 1, 1}}},
        {"C.BIN", 4097, {{0, 33, 2}}},
        {"D.BIN", 102400, {{3, 128, 16}, {6, 32, 9}}},
        {"E.BIN", 0, {{0, 0, 0}}},
        {"F.BIN", 65636, {{3, 128, 16}, {4, 1, 1}}},
    };
    for (const Case& c : cases)
        WriteFile(Discs / "d" / c.Name, Content(c.Size, static_cast<uint32_t>(c.Size)));
    Drives.SetDir1("d");
    int entry = 0;
    int nextBlock = 1;
    for (const Case& c : cases) {
        for (const auto& [ex, rc, blocks] : c.Entries) {
            const auto e = Entry(entry++);
            SCOPED_TRACE(std::string(c.Name) + " entry " + std::to_string(entry - 1));
            EXPECT_EQ(NameOf(e).substr(0, 1), std::string(c.Name, 1));
            EXPECT_EQ(e[12], ex);
            EXPECT_EQ(e[15], rc);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(e[16 + i], i < blocks ? nextBlock + i : 0) << i;
            nextBlock += blocks;
        }
    }
    EXPECT_EQ(Entry(entry)[0], 0xE5);
    // The bytes sit on the blocks the entries name.
    const auto d = Content(102400, 102400);
    EXPECT_TRUE(std::equal(d.begin(), d.end(), Drives.DiskBuf[0].begin() + 10240 + 8 * 4096));

    Drives.SetDir1("");
    for (const Case& c : cases) {
        const auto bytes = ReadBytes(Discs / "d" / c.Name);
        ASSERT_EQ(bytes.size(), (c.Size + 127) / 128 * 128) << c.Name;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(c.Size),
                               Content(c.Size, static_cast<uint32_t>(c.Size)).begin())) << c.Name;
    }
}

TEST_F(DiskDrivesTest, FilesThatDoNotFitStayInTheirFolderAndAreNamed)
{
    // 196 blocks of 4 KB are free: two 400 KB files cannot both go in.
    WriteFile(Discs / "full" / "a.bin", Content(400000, 1));
    WriteFile(Discs / "full" / "b.bin", Content(400000, 2));
    WriteFile(Discs / "full" / "c.bin", Content(10, 3));
    WriteFile(Discs / "full" / "LongName1.txt", Content(10, 4));
    WriteFile(Discs / "full" / "LongName2.txt", Content(10, 5));  // the same CP/M name LONGNAME.TXT
    WriteFile(Discs / "full" / "huge.img", Content(900000, 6));
    Drives.SetDir1("full");
    EXPECT_EQ(Drives.DirList[0], (std::vector<std::string>{"LongName1.txt", "a.bin", "c.bin"}));
    EXPECT_EQ(Files(Discs / "full"), (std::vector<std::string>{"LongName2.txt", "b.bin", "huge.img"}));
    EXPECT_EQ(ReadBytes(Discs / "full" / "b.bin"), Content(400000, 2));
    ASSERT_EQ(Messages.size(), 1u);
    for (const char* name : {"LongName2.txt", "b.bin", "huge.img"})
        EXPECT_NE(Messages[0].find(name), std::string::npos) << Messages[0];

    // Taking the disk out never overwrites a file of the folder.
    Drives.SetDir1("");
    EXPECT_EQ(ReadBytes(Discs / "full" / "b.bin"), Content(400000, 2));
    EXPECT_EQ(Files(Discs / "full"),
              (std::vector<std::string>{"A.BIN", "C.BIN", "LONGNAME.TXT", "LongName2.txt", "b.bin", "huge.img"}));
}

TEST_F(DiskDrivesTest, MoreThan128EntriesLeavesTheRestOut)
{
    for (int i = 1000; i < 1130; ++i) {
        std::string name = "F";
        name += std::to_string(i);
        WriteFile(Discs / "many" / name, Content(1, 1));
    }
    // One more file needs two entries when only one is left.
    Drives.SetDir1("many");
    EXPECT_EQ(Drives.DirList[0].size(), 128u);
    EXPECT_EQ(Files(Discs / "many"), (std::vector<std::string>{"F1128", "F1129"}));
    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "many").size(), 130u);
}

TEST_F(DiskDrivesTest, TakingOutWritesTheFolderBeforeTheImageGoes)
{
    WriteFile(Discs / "safe" / "A.TXT", Content(100, 1));
    WriteFile(Discs / "safe" / "B.TXT", Content(100, 2));
    Drives.SetDir1("safe");
    // The folder has become a file: nothing can be written into it.
    fs::remove_all(Discs / "safe");
    WriteFile(Discs / "safe", Content(1, 3));
    EXPECT_THROW(Drives.SetDir1(""), nb::TDiskError);
    EXPECT_EQ(Drives.Dir1(), "safe");
    EXPECT_TRUE(fs::exists(Discs / "safe.dsk"));

    fs::remove(Discs / "safe");
    fs::create_directories(Discs / "safe");
    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "safe"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_FALSE(fs::exists(Discs / "safe.dsk"));
}

TEST_F(DiskDrivesTest, DiskOfAStoppedProgramComesBack)
{
    WriteFile(Discs / "work" / "NOTES.TXT", Content(3000, 7));
    {
        TDiskDrives stopped(Discs, Status);
        stopped.SetDir2("work");
        // The program stops with the disk in the drive: nothing takes it out.
    }
    EXPECT_TRUE(Files(Discs / "work").empty());
    Drives.SetDir1("work");
    Drives.SetDir1("");
    const auto notes = ReadBytes(Discs / "work" / "NOTES.TXT");
    ASSERT_EQ(notes.size(), 3072u);
    EXPECT_TRUE(std::equal(notes.begin(), notes.begin() + 3000, Content(3000, 7).begin()));
}

TEST_F(DiskDrivesTest, AnOlderImageBesideAFullFolderIsKeptAside)
{
    WriteFile(Discs / "two" / "NEW.TXT", Content(10, 1));
    WriteFile(Discs / "two.dsk", PatternImage(819200));
    Drives.SetDir1("two");
    EXPECT_EQ(ReadBytes(Discs / "two.dsk.bak"), PatternImage(819200));
}

TEST_F(DiskDrivesTest, ChangedDirectoriesComeOutWhole)
{
    // As CP/M leaves it: an erased entry first, a file on scattered blocks in two entries
    // stored in reverse order, and a file of user 3.
    auto image = std::vector<uint8_t>(819200, 0xE5);
    std::ranges::copy(SystemTracks(), image.begin());
    auto entry = [&](int Index, uint8_t User, const char* Name, uint8_t Ex, uint8_t Rc, std::vector<uint8_t> Blocks) {
        const auto at = image.begin() + 10240 + Index * 32;
        std::fill(at, at + 32, 0);
        at[0] = User;
        std::copy(Name, Name + 11, at + 1);
        at[12] = Ex;
        at[15] = Rc;
        std::ranges::copy(Blocks, at + 16);
    };
    auto block = [&](int Block) { return image.begin() + 10240 + Block * 4096; };
    entry(0, 0xE5, "GONE    TXT", 0, 1, {1});
    std::vector<int> bigBlocks;
    for (int i = 0; i < 17; ++i)
        bigBlocks.push_back(i % 2 == 0 ? 40 + i : 100 + i);
    entry(2, 0, "BIG     DAT", 3, 128, {bigBlocks.begin(), bigBlocks.begin() + 16});
    entry(1, 0, "BIG     DAT", 4, 16, {static_cast<uint8_t>(bigBlocks[16])});
    entry(3, 3, "USER3   TXT", 0, 2, {7});
    entry(5, 0, "LATE    TXT", 0, 1, {9});  // after an unused entry
    const auto big = Content(65536 + 2048, 11);
    for (size_t i = 0; i < bigBlocks.size(); ++i)
        std::copy(big.begin() + i * 4096, big.begin() + std::min(big.size(), (i + 1) * 4096), block(bigBlocks[i]));
    std::fill(block(7), block(7) + 256, 0x33);
    std::fill(block(9), block(9) + 128, 0x44);
    WriteFile(Discs / "cpm.dsk", image);

    Drives.SetDir1("cpm");
    Drives.SetDir1("");
    EXPECT_EQ(Files(Discs / "cpm"), (std::vector<std::string>{"BIG.DAT", "LATE.TXT", "USER3.TXT"}));
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "BIG.DAT"), big);
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "USER3.TXT"), std::vector<uint8_t>(256, 0x33));
    EXPECT_EQ(ReadBytes(Discs / "cpm" / "LATE.TXT"), std::vector<uint8_t>(128, 0x44));
}

TEST_F(DiskDrivesTest, NamesFromAnImageStayInTheDiskFolder)
{
    auto image = std::vector<uint8_t>(819200, 0xE5);
    auto at = image.begin() + 10240;
    const char* names[] = {"../../ETC  ", "..      ...", "A/B\\C:D*TX?", "CON     TXT", "\x01\x02      \xC2\xCF\xCD"};
    for (int i = 0; i < 5; ++i, at += 32) {
        std::fill(at, at + 32, 0);
        std::copy(names[i], names[i] + 11, at + 1);
        at[15] = 1;
        at[16] = static_cast<uint8_t>(i + 1);
    }
    WriteFile(Discs / "evil.dsk", image);
    Drives.SetDir1("evil");
    Drives.SetDir1("");
    size_t inside = 0;
    for (const auto& e : fs::recursive_directory_iterator(Root)) {
        if (e.is_regular_file()) {
            EXPECT_TRUE(e.path().parent_path() == Discs / "evil" || e.path().parent_path() == Discs) << e.path();
        }
        inside += e.path().parent_path() == Discs / "evil";
    }
    EXPECT_EQ(inside, 5u);
    // Attribute bits are not part of a name: the last type reads BOM.
    EXPECT_TRUE(fs::exists(Discs / "evil" / "__.BOM")) << ::testing::PrintToString(Files(Discs / "evil"));
}

TEST_F(DiskDrivesTest, SystemTracksWithoutABlockSizeAreRefused)
{
    WriteFile(Discs / "System.Dsk", SystemTracks(3, 7, 196));
    WriteFile(Discs / "keep" / "A.TXT", Content(10, 1));
    try {
        Drives.SetDir1("keep");
        FAIL() << "packed with unusable system tracks";
    } catch (const nb::TDiskError& e) {
        EXPECT_NE(std::string(e.what()).find("block shift 3, block mask 7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Drives.Dir1(), "");
    EXPECT_EQ(Files(Discs / "keep"), std::vector<std::string>{"A.TXT"});
    EXPECT_FALSE(fs::exists(Discs / "keep.dsk"));

    fs::remove(Discs / "System.Dsk");
    EXPECT_THROW(Drives.SetDir1("keep"), nb::TDiskError);
    WriteFile(Discs / "System.Dsk", std::vector<uint8_t>(10239, 0));
    EXPECT_THROW(Drives.SetDir1("keep"), nb::TDiskError);
    EXPECT_EQ(Files(Discs / "keep"), std::vector<std::string>{"A.TXT"});
}

TEST_F(DiskDrivesTest, OversizeImagesUseTheDriveBytesOnly)
{
    fs::create_directories(Discs / "big");
    WriteFile(Discs / "big.img", PatternImage(841728));
    Drives.SetDir2("big");
    EXPECT_EQ(Drives.Geometry[1].Layout, nb::TDiskLayout::dlDouble4K);
    EXPECT_EQ(Drives.DiskBuf[1].size(), 819201u);
    EXPECT_EQ(Drives.DiskBuf[1][819200], 0xE5);
    EXPECT_TRUE(std::equal(Drives.DiskBuf[1].begin(), Drives.DiskBuf[1].end() - 1, PatternImage(819200).begin()));
    EXPECT_EQ(fs::file_size(Discs / "big.dsk"), 819200u);
    EXPECT_EQ(fs::file_size(Discs / "big.img"), 841728u);
}

TEST_F(DiskDrivesTest, EmptyDisksComeOutEmptyAndNamesAreChecked)
{
    Drives.SetDir1("blank");
    EXPECT_TRUE(fs::exists(Discs / "blank.dsk"));
    Drives.SetDir1("");
    EXPECT_FALSE(fs::exists(Discs / "blank.dsk"));
    EXPECT_TRUE(Files(Discs / "blank").empty());

    Drives.SetDir1("blank");
    EXPECT_THROW(Drives.SetDir2("blank"), nb::TDiskError);
    for (const char* bad : {"..", "a/b", "../x"})
        EXPECT_THROW(Drives.SetDir2(bad), nb::TDiskError) << bad;
    EXPECT_EQ(Drives.Dir2(), "");
}

TEST_F(DiskDrivesTest, WholeImageSaves)
{
    Drives.SetDir1("sys");
    Drives.DiskBuf[0][5] = 0x77;
    Drives.WriteDisk(Root / "temp.dsk");
    EXPECT_EQ(fs::file_size(Root / "temp.dsk"), 819200u);
    Drives.SaveNewSystem("System1.dsk");
    auto system = ReadBytes(Discs / "System1.dsk");
    ASSERT_EQ(system.size(), 10240u);
    EXPECT_EQ(system[5], 0x77);
    EXPECT_EQ(system[9], 5);
    EXPECT_THROW(Drives.SaveNewSystem("../System.Dsk"), nb::TDiskError);
}

// A 40-track raw image with 4096 filler bytes after every 5120 data bytes; once stripped,
// its directory sits at 10,240 with 2 KB blocks, and its system tracks give 194,560 bytes.
std::vector<uint8_t> RawImage(const std::vector<uint8_t>& File)
{
    std::vector<uint8_t> plain(41 * 5120, 0xE5);
    std::ranges::copy(SystemTracks(4, 15, 94), plain.begin());
    auto dir = plain.begin() + 10240;
    std::fill(dir, dir + 32, 0);
    std::copy_n("GAME    BAS", 11, dir + 1);
    dir[15] = static_cast<uint8_t>(File.size() / 128);
    dir[16] = 2;
    dir[17] = 3;
    std::ranges::copy(File, plain.begin() + 10240 + 2 * 2048);
    std::vector<uint8_t> raw;
    for (int run = 0; run < 40; ++run) {
        raw.insert(raw.end(), plain.begin() + run * 5120, plain.begin() + (run + 1) * 5120);
        raw.insert(raw.end(), 4096, 0x00);
    }
    return raw;
}

TEST_F(DiskDrivesTest, ExtractionRetriesWithTheStripPreset)
{
    const auto game = Content(3072, 5);
    const auto raw = RawImage(game);
    ASSERT_EQ(raw.size(), 368640u);
    WriteFile(Discs / "nb200.img", raw);
    Drives.SetDir1("other");

    const TDiskDrives::TExtractOutcome outcome = Drives.Extract(Discs / "nb200.img", 0, 0);
    EXPECT_TRUE(outcome.Done);
    EXPECT_EQ(outcome.Preset, 3);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Automatic Stripping was Succesfull!!!"});
    EXPECT_EQ(ReadBytes(Discs / "nb200" / "GAME.BAS"), game);
    EXPECT_EQ(ReadBytes(Discs / "nb200.img"), raw);  // the chosen file is not changed
    EXPECT_EQ(Drives.Dir1(), "");
    EXPECT_FALSE(fs::exists(Discs / "nb200.dsk"));
    EXPECT_FALSE(fs::exists(Discs / "other.dsk"));  // drive A's disk went back
}

TEST_F(DiskDrivesTest, FailedExtractionLeavesTheUsersImage)
{
    // The chosen image is itself <name>.dsk, and nothing in it is a directory.
    const auto junk = PatternImage(819200, 9);
    WriteFile(Discs / "junk.dsk", junk);
    const TDiskDrives::TExtractOutcome outcome = Drives.Extract(Discs / "junk.dsk", 0, 0);
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Cannot auto strip image!!!\rYou can try to strip it manually."});
    EXPECT_EQ(ReadBytes(Discs / "junk.dsk"), junk);
    EXPECT_FALSE(fs::exists(Discs / "junk"));

    // With the raw preset's numbers but the wrong image the retry fails too.
    std::vector<uint8_t> raw(368640, 0x00);
    std::ranges::copy(SystemTracks(4, 15, 94), raw.begin());
    WriteFile(Discs / "bad.img", raw);
    const TDiskDrives::TExtractOutcome retried = Drives.Extract(Discs / "bad.img", 0, 0);
    EXPECT_FALSE(retried.Done);
    EXPECT_EQ(retried.Messages.size(), 1u);
    EXPECT_EQ(ReadBytes(Discs / "bad.img"), raw);

    // A disk folder that already holds files is not mixed with an image.
    WriteFile(Discs / "held" / "A.TXT", Content(5, 1));
    WriteFile(Discs / "held.img", RawImage(Content(128, 2)));
    const TDiskDrives::TExtractOutcome mixed = Drives.Extract(Discs / "held.img", 0, 0);
    EXPECT_FALSE(mixed.Done);
    EXPECT_NE(mixed.Messages.at(0).find("already holds files"), std::string::npos);
    EXPECT_EQ(Files(Discs / "held"), std::vector<std::string>{"A.TXT"});
}

}  // namespace
}  // namespace nbtest
